// The script control through COM.
#include "commands/integration/script_control.h"

#include <olectl.h>

#include <utility>

#include "commands/integration/com_values.h"
#include "platform/win32/wide.h"

namespace dorovev::integration {
namespace {

using win32::wide;

constexpr CLSID kScriptControlClass = {0x0E59F1D5, 0x1FBE, 0x11D0, {0x8F, 0xF2, 0x00, 0xA0, 0xD1, 0x00, 0x38, 0xBC}};
constexpr IID kScriptControlInterface = {0x0E59F1D3, 0x1FBE, 0x11D0, {0x8F, 0xF2, 0x00, 0xA0, 0xD1, 0x00, 0x38, 0xBC}};
// The control's outgoing events: Error (3000) and Timeout (3001).
constexpr IID kScriptControlEvents = {0x8B167D60, 0x8605, 0x11D0, {0xAB, 0xCB, 0x00, 0xA0, 0xC9, 0x0F, 0xFF, 0xC0}};
// Invoke acts only on this id; any other event, Timeout included, is answered with S_OK and
// ignored.
constexpr DISPID kErrorEvent = 3000;

constexpr DISPID kLanguage = 1500;
constexpr DISPID kSiteWindow = 1502;
constexpr DISPID kTimeout = 1503;

}  // namespace

// Receives the control's error event and keeps what its error object said.
class ScriptErrorSink final : public IDispatch {
 public:
  explicit ScriptErrorSink(IScriptControlObject* control) : control_(control) {}

  // Only the first error since the last take_error is kept; later events are ignored until
  // take_error resets it.
  std::optional<ScriptError> pending;

  // Advise asks for the events interface, and one IDispatch pointer answers for it as well as for
  // IUnknown and IDispatch.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) || IsEqualIID(id, kScriptControlEvents)) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // A plain counter, in keeping with the rule that every call is made on the control's thread. It
  // starts at 1 for the ScriptControl's holder, and Advise adds the control's own reference.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // No type information is offered; the control calls Invoke by dispatch id.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    // The error object is read inside the event while it still holds the complaint. Once
    // forget_control has run, control_ is null and a late event reads nothing.
    if (member == kErrorEvent && control_ && !pending) pending = read_error_object(control_);
    return S_OK;
  }

  void forget_control() { control_ = nullptr; }

 private:
  IScriptControlObject* control_;  // not held: the control holds the sink
  ULONG references_ = 1;
};

std::optional<ScriptError> read_error_object(IScriptControlObject* control) {
  win32::UniqueComPointer<IScriptErrorObject> object;
  // No error object, or a failed get, gives nothing.
  if (FAILED(control->get_Error(object.put())) || !object) return std::nullopt;
  ScriptError error;
  LONG number = 0;
  LONG line = 0;
  LONG column = 0;
  Bstr source;
  Bstr description;
  // The getters' results are not checked; a failed one leaves the value the variable started with.
  object->get_Number(&number);
  object->get_Source(source.put());
  object->get_Description(description.put());
  object->get_Line(&line);
  if (FAILED(object->get_Column(&column))) column = 0;
  // Clear empties the object, so the same complaint is not read again after a later failed call.
  object->Clear();
  object.reset();
  error.number = number;
  error.line = line;
  error.column = column;
  error.source = source.text();
  error.description = description.text();
  // Number 0 with no description counts as no error; a source alone does not make one.
  if (error.number == 0 && error.description.empty()) return std::nullopt;
  return error;
}

std::optional<ScriptControl> ScriptControl::create() {
  // CoCreateInstance fails, and nothing is returned, on a thread where COM is not initialised.
  void* object = nullptr;
  if (FAILED(::CoCreateInstance(kScriptControlClass, nullptr, CLSCTX_INPROC_SERVER, kScriptControlInterface,
                                &object)) ||
      !object) {
    return std::nullopt;
  }
  return ScriptControl(win32::UniqueComPointer<IScriptControlObject>(static_cast<IScriptControlObject*>(object)));
}

// The error event is connected where the control allows it; some controls refuse the
// connection, and then the error object is read after each failed call instead.
ScriptControl::ScriptControl(win32::UniqueComPointer<IScriptControlObject> control) : control_(std::move(control)) {
  win32::UniqueComPointer<IConnectionPointContainer> container;
  if (FAILED(control_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.put())))) {
    return;
  }
  win32::UniqueComPointer<IConnectionPoint> point;
  const HRESULT found = container->FindConnectionPoint(kScriptControlEvents, point.put());
  // The container is only needed to find the connection point.
  container.reset();
  if (FAILED(found) || !point) return;
  // The sink starts with one reference, held by `sink`. If Advise fails, that holder lets the sink
  // go, sink_ stays null and note_failure reads the error object instead.
  win32::UniqueComPointer<ScriptErrorSink> sink(new ScriptErrorSink(control_.get()));
  if (SUCCEEDED(point->Advise(sink.get(), &cookie_))) {
    sink_ = std::move(sink);
    events_ = std::move(point);
  }
}

// cookie_ moves with events_, so the new owner unadvises the same connection.
ScriptControl::ScriptControl(ScriptControl&& other) noexcept
    : control_(std::move(other.control_)),
      sink_(std::move(other.sink_)),
      events_(std::move(other.events_)),
      cookie_(other.cookie_),
      pending_error_(std::move(other.pending_error_)) {}

// The event connection goes first, then the sink, then the control.
ScriptControl::~ScriptControl() {
  // Unadvise makes the control drop its sink reference. forget_control stops any later event from
  // reading the control, and control_, the first-declared member, is released last, after this
  // body.
  if (events_) events_->Unadvise(cookie_);
  events_.reset();
  if (sink_) sink_->forget_control();
  sink_.reset();
}

bool ScriptControl::put_property(DISPID id, VARIANT& value) {
  // A property put passes its one argument named DISPID_PROPERTYPUT: one argument, one named.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS parameters{&value, &named, 1, 1};
  return SUCCEEDED(control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &parameters, nullptr,
                                    nullptr, nullptr));
}

bool ScriptControl::set_language(std::u16string_view language) {
  Bstr current;
  if (SUCCEEDED(control_->get_Language(current.put()))) {
    const std::wstring now = wide(current.text());
    // The comparison is ordinal and ignores case, so asking for "vbscript" while "VBScript" is set
    // leaves the engine and its code untouched.
    if (::CompareStringOrdinal(now.c_str(), -1, wide(language).c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  }
  Bstr text(language);
  VARIANT value;
  value.vt = VT_BSTR;
  value.bstrVal = text.get();
  // The dispatch put is tried first, then the vtable setter; the result is true if either
  // succeeds.
  return put_property(kLanguage, value) || SUCCEEDED(control_->put_Language(text.get()));
}

void ScriptControl::set_site_window(HWND window) {
  // The property holds a 32-bit handle; window handles keep to 32 significant bits.
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = static_cast<LONG>(reinterpret_cast<std::intptr_t>(window));
  // If the dispatch put fails, the vtable setter is tried and its result is ignored.
  if (!put_property(kSiteWindow, value)) control_->put_SitehWnd(value.lVal);
}

void ScriptControl::set_timeout(std::int32_t milliseconds) {
  VARIANT value;
  value.vt = VT_I4;
  value.lVal = milliseconds;
  // The same fallback as for the site window, its result also ignored.
  if (!put_property(kTimeout, value)) control_->put_Timeout(milliseconds);
}

// A failed call whose complaint neither the event nor the error object carries (an
// unknown procedure, say) is still reported, with what the call's result says.
void ScriptControl::note_failure(HRESULT result) {
  // A success records nothing, and an error already waiting stays, so the first complaint is the
  // one reported.
  if (SUCCEEDED(result) || pending_error_ || (sink_ && sink_->pending)) return;
  // Without a sink the error object is read here. With a sink that caught nothing, the HRESULT
  // stands alone.
  if (!sink_) pending_error_ = read_error_object(control_.get());
  // The fields in order are source, description, number, line and column; the HRESULT itself
  // becomes the number, with line and column 0.
  if (!pending_error_) pending_error_ = ScriptError{u"Script control", {}, static_cast<std::int32_t>(result), 0, 0};
  if (pending_error_->description.empty()) pending_error_->description = system_message(pending_error_->number);
}

void ScriptControl::add_code(std::u16string_view code) {
  Bstr text(code);
  note_failure(control_->AddCode(text.get()));
}

std::u16string ScriptControl::eval(std::u16string_view expression) {
  Bstr text(expression);
  Variant result;
  const HRESULT outcome = control_->Eval(text.get(), result.get());
  note_failure(outcome);
  // A failed evaluation gives empty text, and its complaint waits for take_error.
  return SUCCEEDED(outcome) ? variant_text(*result.get()) : std::u16string();
}

bool ScriptControl::run(std::u16string_view procedure, const std::vector<std::u16string>& arguments) {
  // A zero-based vector of VARIANTs, one for each argument; Run takes it through a pointer to the
  // array pointer.
  win32::UniqueSafeArray array(::SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(arguments.size())));
  if (!array) return false;
  for (LONG index = 0; index < static_cast<LONG>(arguments.size()); ++index) {
    Variant element;
    element.get()->vt = VT_BSTR;
    // Each argument becomes a BSTR of its exact length. SafeArrayPutElement copies the VARIANT, so
    // element still frees its own string.
    element.get()->bstrVal = ::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(arguments[index].data()),
                                                 static_cast<UINT>(arguments[index].size()));
    if (!element.get()->bstrVal || FAILED(::SafeArrayPutElement(array.get(), &index, element.get()))) return false;
  }
  Bstr name(procedure);
  Variant result;
  SAFEARRAY* parameters = array.get();
  // The procedure's return value is discarded; a failure is kept for take_error, and the call
  // still answers true.
  note_failure(control_->Run(name.get(), &parameters, result.get()));
  return true;
}

std::optional<ScriptError> ScriptControl::take_error() {
  // An error caught by the event wins over one read after a failed call; both are then cleared, so
  // each complaint is taken once.
  std::optional<ScriptError> error = sink_ && sink_->pending ? std::move(sink_->pending) : std::move(pending_error_);
  if (sink_) sink_->pending.reset();
  pending_error_.reset();
  return error;
}

}  // namespace dorovev::integration
