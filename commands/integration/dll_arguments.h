// The arguments of one DLL call: what is pushed for each, the integer cells and string
// buffers they point at, and what each holds after the call.
//
// Every argument is one pointer-sized value. An integer goes by value, sign-extended, or,
// with "REF:", as the address of its cell. Any other argument goes as the address of a
// buffer of its `_SIZE` characters plus one more that always holds a null, so a text longer
// than the buffer is cut to fit and a function that fills the buffer to its declared size
// still leaves a terminated text. "REF:" on a string changes nothing: the buffer's address
// is already a reference. Each buffer ends just before a page nothing may touch, so that a
// function that writes past it faults inside the guarded call, where the call is reported
// as failed, instead of damaging the runtime's own memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/integration/dll_fields.h"
#include "platform/win32/guarded_buffer.h"

namespace dorovev {

class RunContext;

namespace dll {

class CallArguments {
 public:
  // Builds the arguments of `fields` (the fields as written, prefixes and all) in `run`.
  CallArguments(RunContext& run, const std::vector<std::u16string_view>& fields, StringWidth width);
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;

  std::size_t size() const noexcept { return kinds_.size(); }
  // The values to push, in argument order; they stay valid as long as this object.
  std::vector<std::intptr_t>& pushed() noexcept { return pushed_; }
  // Argument `index` after the call, as its `<result>_<n>` variable shows it.
  std::u16string value_after_call(std::size_t index) const;

 private:
  enum class Kind : std::uint8_t { kInteger, kIntegerReference, kString };
  StringWidth width_;
  std::vector<Kind> kinds_;
  std::vector<std::int64_t> integers_;  // each integer argument's value before the call
  std::vector<std::intptr_t> cells_;    // one cell per argument position
  std::vector<win32::GuardedBuffer> buffers_;  // one per argument, empty for an integer
  std::vector<std::intptr_t> pushed_;
};

}  // namespace dll
}  // namespace dorovev
