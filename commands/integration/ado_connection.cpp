// The ADO layer: the Connection object of msado15 through its vtable interfaces, without
// the type library. A query is the connection's Execute giving a forward-only recordset;
// each value is the field's VARIANT written as text in the user's locale, as OLE
// Automation writes it (dates in the short date format, with the time when there is one).
#include <windows.h>

#include <ole2.h>
#include <oleauto.h>

#include <adoid.h>
#include <adoint.h>

#include <cstdio>
#include <utility>

#include "commands/integration/com_values.h"
#include "commands/integration/database_connection.h"
#include "platform/win32/wide.h"

namespace dorovev::database {
namespace {

// The class and the interface the object is used through; the headers only declare them.
// The interfaces are those of ADO 2.x (the headers' variant for systems before Windows 8),
// which every ADO since offers under the same identifiers; Windows 8 gave its own
// interfaces new ones, which older systems and Wine do not know.
constexpr CLSID kConnectionClass = {0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
constexpr IID kConnectionInterface = {0x00000550, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};

using integration::Bstr;
using integration::Variant;
using integration::variant_text;
using win32::UniqueComPointer;

// The message of the error that the failed call `result` left: the description the object
// set, or the system's text for the code.
std::u16string error_message(HRESULT result) {
  UniqueComPointer<IErrorInfo> info;
  if (::GetErrorInfo(0, info.put()) == S_OK && info) {
    Bstr description;
    if (SUCCEEDED(info->GetDescription(description.put())) && description.get() && description.text() != u"") {
      return description.text();
    }
  }
  std::u16string message = integration::system_message(result);
  // ADO names a provider by its class name; a name that no class has is a provider that is
  // not installed, which the system's own text ("invalid class string") does not say.
  if (message.empty() && (result == CO_E_CLASSSTRING || result == REGDB_E_CLASSNOTREG)) {
    message = u"the provider named in the connection string is not installed";
  }
  char code[32];
  std::snprintf(code, sizeof code, "Error 0x%08lX", static_cast<unsigned long>(result));
  std::u16string text(code, code + std::char_traits<char>::length(code));
  return message.empty() ? text : text + u": " + message;
}

class AdoRows final : public DatabaseRows {
 public:
  // Takes the recordset that Execute gave, which is absent or closed for a statement
  // without rows.
  explicit AdoRows(UniqueComPointer<_ADORecordset> recordset) : recordset_(std::move(recordset)) {
    LONG state = adStateClosed;
    if (recordset_ && SUCCEEDED(recordset_->get_State(&state)) && (state & adStateOpen) &&
        SUCCEEDED(recordset_->get_Fields(fields_.put())) && fields_) {
      long count = 0;
      if (SUCCEEDED(fields_->get_Count(&count)) && count > 0) count_ = static_cast<std::size_t>(count);
      valid_ = true;
    }
  }
  // The fields go before the recordset is closed and released.
  ~AdoRows() override {
    fields_.reset();
    if (recordset_) recordset_->Close();
  }

  bool next_row() override {
    if (!valid_) return false;
    if (started_ && FAILED(recordset_->MoveNext())) return valid_ = false;
    started_ = true;
    VARIANT_BOOL end = VARIANT_TRUE;
    if (FAILED(recordset_->get_EOF(&end)) || end != VARIANT_FALSE) return valid_ = false;
    return true;
  }

  std::size_t field_count() override { return count_; }

  std::u16string field_name(std::size_t index) override {
    UniqueComPointer<ADOField> field;
    Bstr name;
    if (!item(index, field) || FAILED(field->get_Name(name.put()))) return {};
    return name.text();
  }

  bool field_text(std::size_t index, std::u16string& text) override {
    text.clear();
    UniqueComPointer<ADOField> field;
    Variant value;
    if (!valid_ || !item(index, field) || FAILED(field->get_Value(value.get()))) return valid_ = false;
    text = variant_text(*value.get());
    return true;
  }

 private:
  bool item(std::size_t index, UniqueComPointer<ADOField>& field) {
    if (!fields_ || index >= count_) return false;
    VARIANT position;
    position.vt = VT_I4;
    position.lVal = static_cast<LONG>(index);
    return SUCCEEDED(fields_->get_Item(position, field.put())) && field;
  }

  UniqueComPointer<_ADORecordset> recordset_;
  UniqueComPointer<ADOFields> fields_;
  std::size_t count_ = 0;
  bool valid_ = false;
  bool started_ = false;
};

class AdoConnection final : public DatabaseConnection {
 public:
  // COM stays initialised on this thread for as long as the object lives.
  HRESULT create() {
    apartment_ = win32::enter_single_threaded_apartment();
    const HRESULT result = ::CoCreateInstance(kConnectionClass, nullptr, CLSCTX_INPROC_SERVER, kConnectionInterface,
                                              reinterpret_cast<void**>(connection_.put()));
    return SUCCEEDED(result) && !connection_ ? E_NOINTERFACE : result;
  }

  // The connection goes before COM on this thread.
  ~AdoConnection() override { close(); }

  OpenOutcome open(std::u16string_view connection_string) override {
    const Bstr text(connection_string);
    const Bstr none(u"");
    HRESULT result = connection_->put_ConnectionString(text.get());
    if (SUCCEEDED(result)) result = connection_->Open(text.get(), none.get(), none.get(), adConnectUnspecified);
    if (FAILED(result)) return {true, error_message(result)};
    return {};
  }

  bool is_open() override {
    LONG state = adStateClosed;
    return SUCCEEDED(connection_->get_State(&state)) && (state & adStateOpen);
  }

  std::unique_ptr<DatabaseRows> query(std::u16string_view sql) override {
    const Bstr text(sql);
    Variant affected;
    UniqueComPointer<_ADORecordset> recordset;
    if (FAILED(connection_->Execute(text.get(), affected.get(), adCmdText, recordset.put()))) return nullptr;
    return std::make_unique<AdoRows>(std::move(recordset));
  }

  std::optional<std::int64_t> execute(std::u16string_view sql) override {
    const Bstr text(sql);
    Variant affected;
    UniqueComPointer<_ADORecordset> recordset;
    if (FAILED(connection_->Execute(text.get(), affected.get(), static_cast<long>(adCmdText) | static_cast<long>(adExecuteNoRecords), recordset.put()))) {
      return std::nullopt;
    }
    Variant count;
    if (FAILED(::VariantChangeType(count.get(), affected.get(), 0, VT_I8))) return 0;
    return static_cast<std::int64_t>(count.get()->llVal);
  }

  void close() override {
    if (connection_ && is_open()) connection_->Close();
  }

 private:
  win32::UniqueComApartment apartment_;
  UniqueComPointer<_ADOConnection> connection_;
};

}  // namespace

std::unique_ptr<DatabaseConnection> make_ado_connection(std::u16string* refusal) {
  auto connection = std::make_unique<AdoConnection>();
  const HRESULT result = connection->create();
  if (SUCCEEDED(result)) return connection;
  if (refusal) *refusal = error_message(result);
  return nullptr;
}

}  // namespace dorovev::database
