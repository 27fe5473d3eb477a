// File and folder choosers of browse buttons.
#include "ui/file_browse.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <string>

#include "platform/win32/unique_com.h"
#include "platform/win32/wide.h"
#include "values/comma_split.h"

namespace dorovev::ui {
namespace {

// "Text|*.txt|All|*.*" as the chooser takes it: pieces separated by NULs, two at the end.
std::wstring filter_pieces(std::u16string_view filter) {
  // Example: "Text|*.txt|All|*.*" becomes "Text\0*.txt\0All\0*.*\0\0".
  std::wstring pieces = win32::wide(filter);
  for (wchar_t& c : pieces) {
    if (c == L'|') c = L'\0';
  }
  pieces.push_back(L'\0');
  pieces.push_back(L'\0');
  return pieces;
}

bool choose_file(HWND owner, std::u16string_view start_text, std::u16string_view filter_text, bool save,
                 std::wstring& chosen) {
  // The start text is a folder, then a comma and a preset file name; without a comma only the
  // folder part is given.
  const CommaSplit start = split_at_first_comma(start_text);
  const std::wstring folder = win32::wide(start.first);
  std::wstring file(MAX_PATH * 4, L'\0');
  const std::wstring name = win32::wide(start.rest);
  // A name too long for the buffer is cut so that at least one NUL remains after it.
  file.replace(0, std::min(name.size(), file.size() - 1), name.substr(0, file.size() - 1));
  const std::wstring filter = filter_pieces(filter_text);
  OPENFILENAMEW choice{};
  choice.lStructSize = sizeof(choice);
  choice.hwndOwner = owner;
  choice.lpstrFilter = filter.c_str();
  choice.nFilterIndex = 1;
  choice.lpstrFile = file.data();
  choice.nMaxFile = static_cast<DWORD>(file.size());
  // Without a folder the chooser picks its own starting place.
  choice.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  choice.Flags = save ? OFN_OVERWRITEPROMPT : 0;
  const BOOL chose = save ? ::GetSaveFileNameW(&choice) : ::GetOpenFileNameW(&choice);
  if (!chose) return false;
  // Only the text up to the first NUL is taken as the chosen path.
  chosen.assign(file.c_str());
  return true;
}

bool choose_folder(HWND owner, std::wstring& chosen) {
  // The shell's folder browser needs COM on this thread, so an apartment is held for the length of
  // the call.
  const win32::UniqueComApartment apartment = win32::enter_single_threaded_apartment();
  wchar_t title[] = L"Browse For Folder";
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = title;
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  bool chose = false;
  // Cancelling gives a null list; a chosen list is freed when the holder goes.
  if (const win32::UniqueCoTaskMemory<PIDLIST_ABSOLUTE> list{::SHBrowseForFolderW(&browse)}) {
    wchar_t path[MAX_PATH] = {};
    // A choice with no file-system path counts as no choice.
    chose = ::SHGetPathFromIDListW(list.get(), path) != FALSE;
    if (chose) chosen = path;
  }
  return chose;
}

}  // namespace

std::optional<std::wstring> browse_for_path(HWND owner, BrowseMode mode, std::u16string_view start,
                                            std::u16string_view filter) {
  std::wstring chosen;
  // The start text and the filter matter only to the file choosers; folder mode ignores both.
  const bool chose = mode == BrowseMode::kFolder ? choose_folder(owner, chosen)
                                                 : choose_file(owner, start, filter, mode == BrowseMode::kSave, chosen);
  if (!chose) return std::nullopt;
  return chosen;
}

}  // namespace dorovev::ui
