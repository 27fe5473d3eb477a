// Searching a folder with FindFirstFile.
#include "commands/files/find_files.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace dorovev::files {
namespace {

// True only for the exact names "." and "..", so a name such as ".git" or "..x" is still listed.
bool is_dot_entry(const wchar_t* name) {
  return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

}  // namespace

std::vector<FoundEntry> find_entries(std::u16string_view pattern) {
  std::vector<FoundEntry> entries;
  // An empty pattern returns no entries without calling the system.
  if (pattern.empty()) return entries;
  WIN32_FIND_DATAW data;
  win32::UniqueFindHandle search(::FindFirstFileW(win32::wide(pattern).c_str(), &data));
  // A failed first search, whether nothing matches or the path is bad, gives the same empty list.
  if (!search) return entries;
  do {
    if (is_dot_entry(data.cFileName)) continue;
    // The size joins the two 32-bit halves: high 1 and low 5 give 4294967301.
    entries.push_back({win32::from_wide(data.cFileName, ::wcslen(data.cFileName)), data.dwFileAttributes,
                       (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                       (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileW(search.get(), &data));
  return entries;
}

bool matches_anything(std::u16string_view pattern) {
  if (pattern.empty()) return false;
  WIN32_FIND_DATAW data;
  win32::UniqueFindHandle search(::FindFirstFileW(win32::wide(pattern).c_str(), &data));
  // Only the first match is checked, so a lone "." entry is enough.
  return static_cast<bool>(search);
}

}  // namespace dorovev::files
