// The modules of DLL calls and the process-wide list of references owed.
#include "commands/integration/dll_modules.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace dorovev::dll {
namespace {

// Nested runs share the list, and a stop empties it whichever run is current.
struct ReferenceList {
  std::mutex lock;
  std::vector<win32::UniqueModule> modules;
};

// Never destroyed: references still owed when the process ends are left to the system,
// which unloads every library then, rather than freed while static objects go.
ReferenceList& references() {
  static ReferenceList* const list = new ReferenceList;
  return *list;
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
  list.modules.emplace_back(module);
}

bool release_reference(HMODULE module) {
  win32::UniqueModule taken;  // freed once the lock is let go
  ReferenceList& list = references();
  {
    const std::lock_guard<std::mutex> held(list.lock);
    const auto found = std::find_if(list.modules.begin(), list.modules.end(),
                                    [module](const win32::UniqueModule& entry) { return entry.get() == module; });
    if (found == list.modules.end()) return false;
    taken = std::move(*found);
    list.modules.erase(found);
  }
  return true;
}

void release_every_reference() {
  std::vector<win32::UniqueModule> owed;
  {
    ReferenceList& list = references();
    const std::lock_guard<std::mutex> held(list.lock);
    owed.swap(list.modules);
  }
  // The latest first, as they would be unloaded if each had been freed by hand.
  while (!owed.empty()) owed.pop_back();
}

}  // namespace dorovev::dll
