// Text: storage of the shared immutable string.
#include "values/text.h"

#include <cstring>
#include <new>

namespace dorovev {

Text::Text(std::u16string_view text) {
  if (text.empty()) return;
  // The allocator hands out blocks in steps of 16 bytes; the room up to the step is kept.
  const std::size_t bytes = (sizeof(Block) + text.size() * sizeof(char16_t) + 15) & ~std::size_t{15};
  void* memory = ::operator new(bytes);
  block_ = new (memory) Block{1, text.size(), (bytes - sizeof(Block)) / sizeof(char16_t)};
  std::memcpy(block_ + 1, text.data(), text.size() * sizeof(char16_t));
}

bool Text::overwrite_long(std::u16string_view text) noexcept {
  std::memmove(block_ + 1, text.data(), text.size() * sizeof(char16_t));
  block_->size = text.size();
  return true;
}

}  // namespace dorovev
