// Text: the immutable, reference-counted UTF-16 string that every variable value is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

namespace dorovev {

// A value is written once and then shared: copying a Text copies a pointer and bumps a
// count, never the characters. The empty text owns no storage at all, so creating,
// copying and destroying it never allocates. The count is not atomic: all script work
// happens on the one GUI thread, and a Text must not be shared with another thread.
class Text {
 public:
  Text() noexcept = default;
  explicit Text(std::u16string_view text);
  Text(const Text& other) noexcept : block_(other.block_) { retain(); }
  Text(Text&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  Text& operator=(const Text& other) noexcept {
    Block* const block = other.block_;  // read first: `other` may be this text
    if (block) ++block->references;
    release();
    block_ = block;
    return *this;
  }
  Text& operator=(Text&& other) noexcept {
    if (this != &other) {
      release();
      block_ = other.block_;
      other.block_ = nullptr;
    }
    return *this;
  }
  ~Text() { release(); }

  std::u16string_view view() const noexcept {
    return block_ ? std::u16string_view(characters(), block_->size) : std::u16string_view();
  }
  operator std::u16string_view() const noexcept { return view(); }
  std::u16string str() const { return std::u16string(view()); }
  std::size_t size() const noexcept { return block_ ? block_->size : 0; }
  bool empty() const noexcept { return size() == 0; }

  // Puts `text` in place of this text's characters when no other Text shares them and
  // they have room, and says whether it did; otherwise nothing changes. Nobody can tell
  // this from assigning a new Text, as nothing else holds the storage: it saves an
  // allocation when a counter is written again and again.
  bool overwrite_if_sole(std::u16string_view text) noexcept {
    if (!block_ || block_->references != 1 || text.empty() || text.size() > block_->capacity) return false;
    // Short texts (counters) are copied by hand: a call of the library's copy costs more.
    if (text.size() > 16) return overwrite_long(text);
    char16_t* characters = reinterpret_cast<char16_t*>(block_ + 1);
    for (std::size_t i = 0; i < text.size(); ++i) characters[i] = text[i];
    block_->size = text.size();
    return true;
  }

  // The characters, to change in place, when no other Text shares them; null otherwise.
  char16_t* characters_if_sole() noexcept {
    return block_ && block_->references == 1 ? reinterpret_cast<char16_t*>(block_ + 1) : nullptr;
  }

  // True when both texts are the same stored characters, not merely equal ones.
  bool shares_storage_with(const Text& other) const noexcept { return block_ == other.block_; }

  friend bool operator==(const Text& a, const Text& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const Text& a, std::u16string_view b) noexcept { return a.view() == b; }

 private:
  struct Block {
    std::size_t references;
    std::size_t size;
    std::size_t capacity;  // characters the storage has room for
  };
  const char16_t* characters() const noexcept {
    return reinterpret_cast<const char16_t*>(block_ + 1);
  }
  bool overwrite_long(std::u16string_view text) noexcept;
  void retain() noexcept {
    if (block_) ++block_->references;
  }
  void release() noexcept {
    if (block_ && --block_->references == 0) ::operator delete(block_);
    block_ = nullptr;
  }

  Block* block_ = nullptr;
};

}  // namespace dorovev
