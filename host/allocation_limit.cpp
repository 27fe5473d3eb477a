// A limit on the memory the runtime may allocate, for tests of what a run does when memory
// runs out: a machine with many gigabytes would take minutes to run out for real, and Wine
// does not hold a process to a job object's memory limit. The environment variable
// DOROVEV_ALLOCATION_LIMIT_MB sets it, in mebibytes; without it nothing is counted and every
// allocation goes straight to the C library.
//
// The limit counts what the program allocates with `new` (every text, table and container);
// memory the libraries take with malloc is not counted. An allocation that would pass it
// throws std::bad_alloc, as one would on a machine out of memory.
#include <malloc.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <new>

namespace {

std::atomic<std::int64_t> in_use{0};

// Read on the first allocation, before anything has been counted.
std::int64_t limit_bytes() {
  static const std::int64_t limit = [] {
    wchar_t text[32];
    const DWORD length = ::GetEnvironmentVariableW(L"DOROVEV_ALLOCATION_LIMIT_MB", text, 32);
    if (length == 0 || length >= 32) return std::int64_t{0};
    const long long mebibytes = std::wcstoll(text, nullptr, 10);
    return mebibytes > 0 ? static_cast<std::int64_t>(mebibytes) << 20 : std::int64_t{0};
  }();
  return limit;
}

}  // namespace

void* operator new(std::size_t size) {
  void* memory = std::malloc(size ? size : 1);
  if (!memory) throw std::bad_alloc();
  if (const std::int64_t limit = limit_bytes()) {
    const auto taken = static_cast<std::int64_t>(_msize(memory));
    if (in_use.fetch_add(taken, std::memory_order_relaxed) + taken > limit) {
      in_use.fetch_sub(taken, std::memory_order_relaxed);
      std::free(memory);
      throw std::bad_alloc();
    }
  }
  return memory;
}

void operator delete(void* memory) noexcept {
  if (!memory) return;
  if (limit_bytes()) in_use.fetch_sub(static_cast<std::int64_t>(_msize(memory)), std::memory_order_relaxed);
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
