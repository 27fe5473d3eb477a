// Variant texts and result-code sentences.
#include "commands/integration/com_values.h"

namespace dorovev::integration {

std::u16string variant_text(VARIANT& value) {
  if (value.vt == VT_NULL || value.vt == VT_EMPTY) return {};
  // A BSTR is copied with its stored length rather than up to a null, so embedded nulls stay.
  if (value.vt == VT_BSTR) return value.bstrVal ? win32::from_wide(value.bstrVal, ::SysStringLen(value.bstrVal)) : u"";
  Variant text;
  // VARIANT_ALPHABOOL writes booleans as words instead of -1 and 0; a failed conversion gives the
  // empty text.
  if (FAILED(::VariantChangeTypeEx(text.get(), &value, LOCALE_USER_DEFAULT, VARIANT_ALPHABOOL, VT_BSTR))) return {};
  const BSTR characters = text.get()->bstrVal;
  return characters ? win32::from_wide(characters, ::SysStringLen(characters)) : u"";
}

std::u16string system_message(HRESULT result) {
  win32::UniqueLocalMemory<wchar_t*> text;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(text.put()), 0, nullptr);
  std::u16string message = text ? win32::from_wide(text.get(), length) : std::u16string();
  // System texts end in a line break, so "text.\r\n" comes back as "text.".
  while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' || message.back() == u' ')) {
    message.pop_back();
  }
  return message;
}

}  // namespace dorovev::integration
