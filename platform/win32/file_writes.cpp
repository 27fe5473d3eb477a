/*
 * Writes files so that a target is replaced only once its new content is whole. write_all pushes a
 * buffer through WriteFile piece by piece. TemporaryFile owns a uniquely named file and deletes it
 * unless move_to renames it onto the target. replace_file joins the two: it creates the temporary
 * file in the target's own folder, appends each part and moves it into place. A TemporaryFile must
 * be created before write, clear or move_to do anything, and after a failed create or a successful
 * move it holds no file.
 */
#include "platform/win32/file_writes.h"

#include <algorithm>
#include <utility>

#include "platform/win32/wide.h"
#include "values/file_names.h"

namespace dorovev::win32 {

bool write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    // Pieces are at most 1 GiB because WriteFile takes a DWORD count; a 3 GiB buffer goes out in
    // three writes.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    // A short write only drops what was written, and the rest is tried again; a write of zero
    // bytes counts as failure, so the loop cannot spin forever.
    if (!::WriteFile(handle, bytes.data(), piece, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : handle_(std::move(other.handle_)), path_(std::exchange(other.path_, {})), size_(other.size_) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = std::move(other.handle_);
    path_ = std::exchange(other.path_, {});
    size_ = other.size_;
  }
  return *this;
}

TemporaryFile::~TemporaryFile() { release(); }

void TemporaryFile::release() {
  // The handle is closed before the delete, because the file was opened with no sharing and could
  // not be deleted while it was open.
  handle_.reset();
  if (!path_.empty()) ::DeleteFileW(path_.c_str());
  path_.clear();
}

bool TemporaryFile::create(std::u16string_view folder, const wchar_t* prefix) {
  release();
  std::wstring where;
  if (folder.empty()) {
    wchar_t temporary[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temporary);
    // The returned length excludes the terminator, so a value above MAX_PATH means the path did
    // not fit.
    if (length == 0 || length > MAX_PATH) return false;
    where.assign(temporary, length);
  } else {
    where = wide(folder);
  }
  wchar_t name[MAX_PATH + 1];
  // With 0 as the unique number, the system picks the name and also creates the empty file that
  // CREATE_ALWAYS then reopens.
  if (::GetTempFileNameW(where.c_str(), prefix, 0, name) == 0) return false;
  path_ = name;
  // A normal file, not a temporary one: it keeps its attributes where it is moved to.
  handle_.reset(::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  size_ = 0;
  // When the open fails, release deletes the empty file that GetTempFileNameW left behind.
  if (!handle_) release();
  return open();
}

bool TemporaryFile::write(std::string_view bytes) {
  if (!handle_ || !write_all(handle_.get(), bytes)) return false;
  size_ += bytes.size();
  return true;
}

void TemporaryFile::clear() {
  if (!handle_ || size_ == 0) return;
  LARGE_INTEGER start{};
  ::SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN);
  ::SetEndOfFile(handle_.get());
  size_ = 0;
}

bool TemporaryFile::move_to(std::u16string_view target) {
  if (!handle_) return false;
  // A close can still fail to write what the system held back.
  if (!::CloseHandle(handle_.release())) return false;
  if (!::MoveFileExW(path_.c_str(), wide(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)) {
    return false;
  }
  path_.clear();
  return true;
}

bool replace_file(std::u16string_view target, std::initializer_list<std::string_view> parts) {
  std::u16string_view folder = folder_part(target);
  // A bare file name is written through the current directory, which keeps the move a rename on
  // one volume.
  if (folder.empty()) folder = u".";
  TemporaryFile file;
  if (!file.create(folder, L"dvw")) return false;
  for (std::string_view part : parts) {
    // An early return destroys the file, which deletes the temporary and leaves the target
    // untouched.
    if (!file.write(part)) return false;
  }
  return file.move_to(target);
}

}  // namespace dorovev::win32
