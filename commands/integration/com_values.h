// What the COM-based commands share: BSTRs and variants that free themselves, a variant's
// text as scripts read it, and the system's text for a result code. Interface pointers are
// owned by win32::UniqueComPointer.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <string_view>

#include "platform/win32/unique_com.h"
#include "platform/win32/wide.h"

namespace dorovev::integration {

// A BSTR of a text, freed once.
class Bstr {
 public:
  explicit Bstr(std::u16string_view text)
      : value_(::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size()))) {}
  Bstr() = default;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { ::SysFreeString(value_); }
  BSTR get() const { return value_; }
  BSTR* put() {
    ::SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }
  std::u16string text() const { return value_ ? win32::from_wide(value_, ::SysStringLen(value_)) : u""; }

 private:
  BSTR value_ = nullptr;
};

// A variant cleared once.
class Variant {
 public:
  Variant() { ::VariantInit(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { ::VariantClear(&value_); }
  VARIANT* get() { return &value_; }

 private:
  VARIANT value_;
};

// A value as text the way a script author reads it: booleans as True and False, numbers
// and dates in the user's format, Null, Empty and what has no text form (binary data) as
// the empty text.
std::u16string variant_text(VARIANT& value);

// The system's sentence for a result code, without its line break; empty when it has none.
std::u16string system_message(HRESULT result);

}  // namespace dorovev::integration
