// Writing files: every byte of a buffer, and a file that takes the place of another only
// when it is whole.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/win32/unique_handle.h"

namespace dorovev::win32 {

// Writes every byte at the handle's position, in pieces that WriteFile takes (a file, a
// pipe or a console); false when any piece was refused.
bool write_all(HANDLE handle, std::string_view bytes);

// A new file that is filled and then moved into the place of another, so that a reader of
// the target sees the old file or the whole new one, never a part. Deleted unless moved.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  ~TemporaryFile();

  // Creates the file in `folder` (the user's temporary folder when empty), its name
  // starting with `prefix` (three characters); false when the folder takes none.
  bool create(std::u16string_view folder = {}, const wchar_t* prefix = L"dvt");
  bool open() const noexcept { return static_cast<bool>(handle_); }
  // Appends; false when the disk refused.
  bool write(std::string_view bytes);
  // Empties the file.
  void clear();
  std::uint64_t size() const noexcept { return size_; }
  // Closes the file and moves it to `target`, replacing what is there; false, with the
  // target as it was, when that failed.
  bool move_to(std::u16string_view target);

 private:
  void release();
  UniqueFileHandle handle_;
  std::wstring path_;  // not empty while the file exists
  std::uint64_t size_ = 0;
};

// Writes the parts, one after another, to a new file in the target's folder and moves it
// into the target's place; false, with the target as it was, when any step failed.
bool replace_file(std::u16string_view target, std::initializer_list<std::string_view> parts);

}  // namespace dorovev::win32
