// Memory in another process through VirtualAllocEx, ReadProcessMemory and
// WriteProcessMemory, and the choice of manager for a control.
#include "commands/windows/control_process.h"

#include <stdexcept>
#include <string>

#include "platform/win32/unique_handle.h"

namespace dorovev::windows {
namespace {

// The rights the manager needs; the query right that tells the pointer width is added to them.
constexpr DWORD kMemoryRights = PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE;

void* local_pointer(RemoteAddress address) {
  if (address > UINTPTR_MAX) throw std::runtime_error("The address is out of this process's reach");
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address));
}

class NtProcessAccess final : public ProcessAccess {
 public:
  explicit NtProcessAccess(win32::UniqueHandle process) : process_(std::move(process)) {}

  RemoteAddress commit(std::size_t size) override {
    void* const chunk = ::VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!chunk) throw_system_error(::GetLastError());
    return static_cast<RemoteAddress>(reinterpret_cast<std::uintptr_t>(chunk));
  }

  void release(RemoteAddress chunk) noexcept override {
    ::VirtualFreeEx(process_.get(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(chunk)), 0, MEM_RELEASE);
  }

  void read(RemoteAddress address, void* buffer, std::size_t size) override {
    SIZE_T done = 0;
    if (!::ReadProcessMemory(process_.get(), local_pointer(address), buffer, size, &done)) {
      throw_system_error(::GetLastError());
    }
    if (done != size) throw_system_error(ERROR_PARTIAL_COPY);
  }

  void write(const void* buffer, RemoteAddress address, std::size_t size) override {
    SIZE_T done = 0;
    if (!::WriteProcessMemory(process_.get(), local_pointer(address), buffer, size, &done)) {
      throw_system_error(::GetLastError());
    }
    if (done != size) throw_system_error(ERROR_PARTIAL_COPY);
  }

 private:
  win32::UniqueHandle process_;
};

bool is_wow64(HANDLE process) {
  BOOL wow64 = FALSE;
  return ::IsWow64Process(process, &wow64) && wow64;
}

// A process that runs under WOW64 is a 32-bit one on 64-bit Windows; any other has the
// system's width, which a 64-bit runtime shows by being one and a 32-bit one by running
// under WOW64 itself.
PointerWidth width_of(HANDLE process) {
  if (is_wow64(process)) return PointerWidth::k32;
  const bool system_64 = kRuntimeWidth == PointerWidth::k64 || is_wow64(::GetCurrentProcess());
  return system_64 ? PointerWidth::k64 : PointerWidth::k32;
}

}  // namespace

void throw_system_error(DWORD code) {
  win32::UniqueLocalMemory<char*> buffer;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<char*>(buffer.put()), 0, nullptr);
  std::string message = length ? std::string(buffer.get(), length) : "System error " + std::to_string(code);
  while (!message.empty() && static_cast<unsigned char>(message.back()) <= ' ') message.pop_back();
  // The run's report takes ASCII.
  for (char& c : message) {
    if (static_cast<unsigned char>(c) >= 127) c = '?';
  }
  throw std::runtime_error(message);
}

ControlProcess open_control_process(HWND control) {
  DWORD process_id = 0;
  ::GetWindowThreadProcessId(control, &process_id);
  if (process_id == ::GetCurrentProcessId()) return {std::make_unique<OwnProcessMemory>(), kRuntimeWidth};
  win32::UniqueHandle process(::OpenProcess(kMemoryRights | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) throw_system_error(::GetLastError());
  const PointerWidth width = width_of(process.get());
  return {std::make_unique<ForeignProcessMemory>(std::make_unique<NtProcessAccess>(std::move(process))), width};
}

}  // namespace dorovev::windows
