// Memory that foreign code writes into: its last byte lies just before a page that nothing
// may touch, so that a write past the end faults at once, where a guard around the foreign
// call catches it, instead of overwriting whatever follows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <new>

#include "platform/win32/unique_handle.h"

namespace dorovev::win32 {

class GuardedBuffer {
 public:
  GuardedBuffer() = default;
  // `bytes` zeroed bytes; throws std::bad_alloc when the system gives no pages.
  explicit GuardedBuffer(std::size_t bytes) : size_(bytes) {
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    if (bytes > static_cast<std::size_t>(-1) - 2 * page) throw std::bad_alloc();
    const std::size_t usable = (bytes + page - 1) / page * page;
    pages_.reset(::VirtualAlloc(nullptr, usable + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD before = 0;
    if (!pages_ || !::VirtualProtect(static_cast<std::byte*>(pages_.get()) + usable, page, PAGE_NOACCESS, &before)) {
      throw std::bad_alloc();
    }
    data_ = static_cast<std::byte*>(pages_.get()) + (usable - bytes);
  }

  std::byte* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }

 private:
  UniqueVirtualMemory pages_;
  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace dorovev::win32
