// The arguments of one DLL call.
#include "commands/integration/dll_arguments.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "commands/integration/dll_fields.h"
#include "engine/run_context.h"
#include "platform/win32/code_pages.h"
#include "values/number_format.h"
#include "values/number_readers.h"

namespace dorovev::dll {
namespace {

// Pointer width in bits (32 or 64): each integer argument is read against it and pushed as one
// pointer-sized value.
constexpr unsigned kPointerBits = sizeof(void*) * 8;

// Reads the field's size variable as an integer, or zero when it does not read as one; nothing
// when that variable does not exist.
std::optional<std::int32_t> size_setting(const RunContext& run, std::u16string_view name) {
  const std::optional<Text> value = run.variables.value_of(size_variable_name(name));
  if (!value) return std::nullopt;
  return read_integer_or_zero(value->view());
}

}  // namespace

// Each vector is sized once here and never grows, so the cell and buffer addresses pushed below
// stay valid for the object's lifetime.
CallArguments::CallArguments(RunContext& run, const std::vector<std::u16string_view>& fields, StringWidth width)
    : width_(width),
      kinds_(fields.size()),
      integers_(fields.size()),
      cells_(fields.size()),
      buffers_(fields.size()),
      pushed_(fields.size()) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const ArgumentField field = read_argument_field(fields[i]);
    const Text resolved = run.resolve(field.name);
    // A field marked as a string skips integer reading and always gets a buffer.
    const std::optional<std::int64_t> integer =
        field.as_string ? std::nullopt : argument_integer(resolved.view(), kPointerBits);
    if (integer) {
      kinds_[i] = field.by_reference ? Kind::kIntegerReference : Kind::kInteger;
      integers_[i] = *integer;
      // The cell holds the value at pointer width, while integers_ keeps the full value for
      // value_after_call.
      cells_[i] = static_cast<std::intptr_t>(*integer);
      continue;
    }
    kinds_[i] = Kind::kString;
    const std::size_t characters = buffer_characters(size_setting(run, field.name));
    // The pages come zeroed, so the text needs no null after it.
    if (width == StringWidth::kNarrow) {
      // With 5 characters and the text "abcdefg", 6 bytes are allocated and 5 are copied, so byte
      // 5 stays the zero that ends the text.
      buffers_[i] = win32::GuardedBuffer(characters + 1);
      const std::string bytes = win32::to_ansi(resolved);
      std::memcpy(buffers_[i].data(), bytes.data(), std::min(bytes.size(), characters));
    } else {
      // Guards (characters + 1) * 2 against overflow, reported as an allocation failure.
      if (characters >= std::numeric_limits<std::size_t>::max() / sizeof(char16_t)) throw std::bad_alloc();
      buffers_[i] = win32::GuardedBuffer((characters + 1) * sizeof(char16_t));
      const std::u16string_view text = resolved.view();
      std::memcpy(buffers_[i].data(), text.data(), std::min(text.size(), characters) * sizeof(char16_t));
    }
  }
  // The addresses are taken once every cell and buffer is in place.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    switch (kinds_[i]) {
      case Kind::kInteger:
        pushed_[i] = cells_[i];
        break;
      case Kind::kIntegerReference:
        pushed_[i] = reinterpret_cast<std::intptr_t>(&cells_[i]);
        break;
      case Kind::kString:
        pushed_[i] = reinterpret_cast<std::intptr_t>(buffers_[i].data());
        break;
    }
  }
}

std::u16string CallArguments::value_after_call(std::size_t index) const {
  switch (kinds_[index]) {
    case Kind::kInteger:
      // The callee got a copy, so the value before the call is what is shown.
      return decimal(integers_[index]);
    case Kind::kIntegerReference: {
      // The cell is read as unsigned at pointer width, and reference_value combines it with the
      // original value.
      const auto cell = static_cast<std::uint64_t>(static_cast<std::uintptr_t>(cells_[index]));
      return decimal(reference_value(integers_[index], cell, kPointerBits));
    }
    case Kind::kString:
      break;
  }
  // The declared characters only: the extra null at the end is ours, not the function's.
  const win32::GuardedBuffer& buffer = buffers_[index];
  if (width_ == StringWidth::kNarrow) {
    const std::string_view bytes(reinterpret_cast<const char*>(buffer.data()), buffer.size() - 1);
    // When no null is found, find gives npos, and min keeps every declared byte.
    return win32::from_ansi(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
  }
  std::u16string_view text(reinterpret_cast<const char16_t*>(buffer.data()), buffer.size() / sizeof(char16_t));
  // Drops the last unit, the null ours alone, before measuring the text's length.
  text.remove_suffix(1);
  return std::u16string(text.substr(0, text_length_in_buffer(text)));
}

}  // namespace dorovev::dll
