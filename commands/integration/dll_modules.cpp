// The modules of DLL calls and the process-wide list of references owed.
#include "commands/integration/dll_modules.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/win32/wide.h"

namespace dorovev::dll {
namespace {

// Nested runs share the list, and a stop empties it whichever run is current.
struct ReferenceList {
  std::mutex lock;
  std::vector<HMODULE> modules;
};

ReferenceList& references() {
  static ReferenceList list;
  return list;
}

}  // namespace

HMODULE find_or_load_module(std::u16string_view name, bool& took_reference) {
  took_reference = false;
  if (name.empty()) return nullptr;
  const std::wstring path = win32::wide(name);
  if (HMODULE loaded = ::GetModuleHandleW(path.c_str())) return loaded;
  // A missing DLL is an answer for the script, not a system dialog for the person.
  DWORD previous_mode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_mode);
  HMODULE module = ::LoadLibraryW(path.c_str());
  ::SetThreadErrorMode(previous_mode, nullptr);
  took_reference = module != nullptr;
  return module;
}

void remember_reference(HMODULE module) {
  if (!module) return;
  ReferenceList& list = references();
  const std::lock_guard<std::mutex> held(list.lock);
  list.modules.push_back(module);
}

bool release_reference(HMODULE module) {
  ReferenceList& list = references();
  {
    const std::lock_guard<std::mutex> held(list.lock);
    const auto found = std::find(list.modules.begin(), list.modules.end(), module);
    if (found == list.modules.end()) return false;
    list.modules.erase(found);
  }
  ::FreeLibrary(module);
  return true;
}

void release_every_reference() {
  std::vector<HMODULE> owed;
  {
    ReferenceList& list = references();
    const std::lock_guard<std::mutex> held(list.lock);
    owed.swap(list.modules);
  }
  // The latest first, as they would be unloaded if each had been freed by hand.
  for (auto module = owed.rbegin(); module != owed.rend(); ++module) ::FreeLibrary(*module);
}

}  // namespace dorovev::dll
