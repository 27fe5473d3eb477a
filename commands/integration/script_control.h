// The system's script control (msscript.ocx) through COM: its interfaces as the control
// lays them out, and a small owner that makes the calls the VBScript commands need. Every
// call must be made on the thread that created the control.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/unique_com.h"

namespace dorovev::integration {

// The control's error object.
struct IScriptErrorObject : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Number(LONG* number) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(BSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Description(BSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HelpFile(BSTR* file) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HelpContext(LONG* context) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Text(BSTR* text) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Line(LONG* line) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Column(LONG* column) = 0;
  virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
};

// The control itself, in the order of its virtual table.
struct IScriptControlObject : IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Language(BSTR* language) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Language(BSTR language) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_State(LONG* state) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_State(LONG state) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_SitehWnd(LONG window) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_SitehWnd(LONG* window) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Timeout(LONG* milliseconds) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Timeout(LONG milliseconds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AllowUI(VARIANT_BOOL* allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowUI(VARIANT_BOOL allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_UseSafeSubset(VARIANT_BOOL* safe) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UseSafeSubset(VARIANT_BOOL safe) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Modules(IDispatch** modules) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Error(IScriptErrorObject** error) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CodeObject(IDispatch** object) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Procedures(IDispatch** procedures) = 0;
  virtual HRESULT STDMETHODCALLTYPE _AboutBox() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddObject(BSTR name, IDispatch* object, VARIANT_BOOL add_members) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddCode(BSTR code) = 0;
  virtual HRESULT STDMETHODCALLTYPE Eval(BSTR expression, VARIANT* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExecuteStatement(BSTR statement) = 0;
  virtual HRESULT STDMETHODCALLTYPE Run(BSTR procedure, SAFEARRAY** parameters, VARIANT* result) = 0;
};

// What the error object said about the engine's last complaint.
struct ScriptError {
  std::u16string source;
  std::u16string description;
  std::int32_t number = 0;
  std::int32_t line = 0;
  std::int32_t column = 0;
};

class ScriptErrorSink;

class ScriptControl {
 public:
  // Creates the control; nothing when the class cannot be created.
  static std::optional<ScriptControl> create();
  ScriptControl(ScriptControl&& other) noexcept;
  ScriptControl& operator=(ScriptControl&&) = delete;
  ~ScriptControl();

  // The properties, set by their dispatch ids: 1500 Language, 1502 SitehWnd, 1503 Timeout.
  // The language is set only when it differs from the current one, because setting it
  // starts a new engine and would lose the code added so far.
  bool set_language(std::u16string_view language);
  void set_site_window(HWND window);
  void set_timeout(std::int32_t milliseconds);

  // The calls. A failure of any of them is kept as the engine's error, read once.
  void add_code(std::u16string_view code);
  std::u16string eval(std::u16string_view expression);
  // False when the parameter array could not be built.
  bool run(std::u16string_view procedure, const std::vector<std::u16string>& arguments);

  // The error the engine reported since the last look, through the control's error event
  // when the control lets it be connected, else read from its error object after a failed
  // call. Taking it clears it.
  std::optional<ScriptError> take_error();

 private:
  explicit ScriptControl(win32::UniqueComPointer<IScriptControlObject> control);
  bool put_property(DISPID id, VARIANT& value);
  void note_failure(HRESULT result);

  win32::UniqueComPointer<IScriptControlObject> control_;
  win32::UniqueComPointer<ScriptErrorSink> sink_;  // connected to the error event, or null
  win32::UniqueComPointer<IConnectionPoint> events_;
  DWORD cookie_ = 0;
  std::optional<ScriptError> pending_error_;  // read after a failed call, without the event
};

// Reads the error object's fields and clears it; nothing when it holds no error.
std::optional<ScriptError> read_error_object(IScriptControlObject* control);

}  // namespace dorovev::integration
