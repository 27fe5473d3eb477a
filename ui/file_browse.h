// The choosers behind the browse buttons of custom dialogs: a file-open, file-save or
// folder dialog that gives back the path the user chose.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace dorovev::ui {

// What a browse button asks for; kNone marks a button that browses for nothing.
enum class BrowseMode { kNone, kOpen, kSave, kFolder };

// Runs the chooser of `mode`, owned by `owner` so that the user cannot click the owner
// meanwhile. A file chooser starts in the folder that `start` names, optionally followed
// by a comma and a file name, and offers `filter` ("Text|*.txt|All|*.*"). Gives the chosen
// path, or nothing when the user cancelled.
std::optional<std::wstring> browse_for_path(HWND owner, BrowseMode mode, std::u16string_view start,
                                            std::u16string_view filter);

}  // namespace dorovev::ui
