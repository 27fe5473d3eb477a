// The modules of DLL calls: finding or loading one by name, and the process-wide list of
// the references that LibLoad> and the imports loaders took and still owe.
//
// A module that is already loaded is only looked up, which takes no reference: freeing it
// would take away a reference that its real owner (the program itself, or another loader)
// holds. So only references this process took with LoadLibrary are recorded, one entry
// each, and every release goes through the list: a handle is freed only while an entry for
// it is left, and the entry goes with it. A handle that LibFree> already released, or one
// that was only looked up, is never freed when a stop empties the list.
#pragma once

#include <windows.h>

#include <string_view>

namespace dorovev::dll {

// The module named `name`: the process's handle when it is loaded, else loaded now.
// `took_reference` says whether this call loaded it (and so owes a FreeLibrary). nullptr
// when it cannot be loaded.
HMODULE find_or_load_module(std::u16string_view name, bool& took_reference);

// Records one reference taken with LoadLibrary.
void remember_reference(HMODULE module);
// Frees one recorded reference of `module`, if the list holds one; says whether it did.
bool release_reference(HMODULE module);
// Frees every recorded reference and empties the list.
void release_every_reference();

}  // namespace dorovev::dll
