// Import address table patching: finds every entry of every loaded module that holds one of
// a set of function addresses and replaces it, remembering the old value.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

namespace dorovev::text_capture {

struct Replacement {
  void* original;
  void* replacement;
};

struct PatchedEntry {
  void** slot;
  void* original;
};

// Replaces, in every module of the process but `skip`, each import entry equal to an
// `original` by its `replacement`. Returns what was changed, for restore_entries.
std::vector<PatchedEntry> patch_imports(const std::vector<Replacement>& replacements, HMODULE skip);

// Puts the original values back.
void restore_entries(const std::vector<PatchedEntry>& entries);

// The number of import entries in the process (outside `skip`) that point into `module`.
int count_entries_into(HMODULE module, HMODULE skip);

}  // namespace dorovev::text_capture
