// The imports folder: INI files beside the running program that declare DLL functions,
// each section one command of its own name.
//
// The declarations are read at the start of every run into the run's table; the INI file
// itself is read again when a declared command runs, so a declaration always acts as its
// file says. The modules the loader loads are recorded in the process-wide list, and the
// run releases them at its end unless a stop has released them already.
#include <windows.h>

#include <string>
#include <vector>

#include "commands/integration/dll_call.h"
#include "commands/integration/dll_import_rule.h"
#include "commands/integration/dll_modules.h"
#include "commands/integration/integration_commands.h"
#include "engine/run_context.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "values/ascii.h"
#include "values/number_format.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

using win32::from_wide;
using win32::wide;

// The per-run table behind run.table<ImportsTable>(). read_imports_folder fills both vectors, and
// release_run_imports frees what `loaded` holds and empties both.
class ImportsTable final : public RunTable {
 public:
  struct Declaration {
    std::wstring ini_path;
    // The handle is null when the DLL did not load. The declaration is kept anyway, and its call
    // text then carries that null handle as its number.
    HMODULE module = nullptr;
    std::u16string command;  // the section name
  };
  std::vector<Declaration> declarations;
  std::vector<HMODULE> loaded;  // the references this run's loader took
};

// The folder of the running program, with its final backslash.
std::wstring program_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // GetModuleFileNameW returns the buffer size when the path was cut short. For a 300-character
    // path the 260-character buffer returns 260, and the loop retries with 520.
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // Without a backslash, npos + 1 wraps to 0 and the folder is empty.
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The DLL an INI file declares: its name with every ".ini" (as written) made ".dll".
std::wstring dll_name_of(std::wstring name) {
  // "lib.ini" becomes "lib.dll". The step of 4 moves the search past each replacement.
  for (std::size_t at = 0; (at = name.find(L".ini", at)) != std::wstring::npos; at += 4) name.replace(at, 4, L".dll");
  return name;
}

std::vector<std::u16string> section_names(const std::wstring& ini_path) {
  std::vector<wchar_t> buffer(4096);
  for (;;) {
    const DWORD length = ::GetPrivateProfileSectionNamesW(buffer.data(), static_cast<DWORD>(buffer.size()),
                                                          ini_path.c_str());
    // When the names do not fit, the call returns the size minus 2. With 4096 characters that is
    // 4094, which fails the test, and the buffer doubles.
    if (length + 2 < buffer.size()) break;
    buffer.resize(buffer.size() * 2);
  }
  std::vector<std::u16string> names;
  // The names are null-separated, and an empty name ends the list.
  for (const wchar_t* name = buffer.data(); *name; name += std::wcslen(name) + 1) names.push_back(from_wide(name));
  return names;
}

std::u16string ini_text(const std::wstring& path, const std::u16string& section, const wchar_t* key) {
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    const DWORD length = ::GetPrivateProfileStringW(wide(section).c_str(), key, L"", buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), path.c_str());
    // A cut-off value returns the size minus 1, so a result below that fits. A missing key gives
    // the empty default.
    if (length + 1 < buffer.size()) return from_wide(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

std::int32_t ini_integer(const std::wstring& path, const std::u16string& section, const wchar_t* key) {
  const std::u16string text = ini_text(path, section, key);
  // A missing or empty key gives 0 without being read as a number.
  return text.empty() ? 0 : read_integer_or_zero(text);
}

// Whether argument k is a buffer whose text the function's result measures.
bool is_measured_buffer(const std::wstring& path, const std::u16string& section, std::int32_t k) {
  // For k = 2 the keys are "Parm2" and "Parm2_EOL". Both values must match, ignoring ASCII case.
  const std::wstring parm = wide(u"Parm" + decimal(k));
  return equals_ignoring_ascii_case(ini_text(path, section, parm.c_str()), u"BUFFER") &&
         equals_ignoring_ascii_case(ini_text(path, section, (parm + L"_EOL").c_str()), u"RESULT");
}

void run_declaration(RunContext& run, const ImportsTable::Declaration& declaration,
                     std::u16string_view parameters) {
  // A section without a FunctionName never calls anything.
  const std::u16string function = ini_text(declaration.ini_path, declaration.command, L"FunctionName");
  if (function.empty()) return;
  const std::int32_t parms = ini_integer(declaration.ini_path, declaration.command, L"Parms");
  // A declaration whose Parms is 0, missing or negative, or a line whose fields do not fit it,
  // stops here without calling.
  const std::optional<dll::ImportedFields> fields = dll::take_imported_fields(parameters, parms);
  if (!fields) return;
  const auto module = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(declaration.module));
  dll::call_library_function(run, dll::imported_call_text(module, function, *fields), dll::StringWidth::kNarrow);

  // The result's integer is the length every measured buffer is cut to. A result variable that is
  // unset or not a number gives 0, which empties those buffers.
  const std::optional<Text> result = run.variables.value_of(fields->result);
  const std::int32_t length = result ? read_integer_or_zero(result->view()) : 0;
  for (std::int32_t k = 1; k <= parms; ++k) {
    if (!is_measured_buffer(declaration.ini_path, declaration.command, k)) continue;
    // After the call, argument k's buffer text is read from the variable named after the result
    // with "_k" appended, such as "R_2".
    std::u16string returned(fields->result);
    returned += u'_';
    returned += decimal(k);
    const std::optional<Text> buffer = run.variables.value_of(returned);
    const std::u16string_view text = buffer ? buffer->view() : std::u16string_view();
    // The cut text goes into the variable named by argument k. A result of 5 and "hello world" in
    // R_2 give "hello".
    AssignVariable(run.variables, fields->arguments[static_cast<std::size_t>(k - 1)],
                   dll::cut_to_result_length(text, length));
  }
}

}  // namespace

void read_imports_folder(RunContext& run) {
  ImportsTable& table = run.table<ImportsTable>();
  // The declarations are rebuilt from scratch on each read. `loaded` is emptied only by
  // release_run_imports.
  table.declarations.clear();
  const std::wstring folder = program_folder() + L"imports\\";
  WIN32_FIND_DATAW found;
  // The search handle closes when `search` leaves scope. With no folder or no INI file, the
  // function returns before the flag is set.
  const win32::UniqueFindHandle search(::FindFirstFileW((folder + L"*.ini").c_str(), &found));
  if (!search) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring ini_path = folder + found.cFileName;
    bool took_reference = false;
    // The DLL is looked for beside its INI file. took_reference is true only when the loader
    // loaded it itself, not when the process already had it. Only such a reference goes both into
    // the process-wide list and into this run's `loaded`.
    const HMODULE module = dll::find_or_load_module(from_wide(folder + dll_name_of(found.cFileName)), took_reference);
    if (took_reference) {
      dll::remember_reference(module);
      table.loaded.push_back(module);
    }
    // Every section becomes a declaration with the module of its file, even when that module is
    // null.
    for (std::u16string& section : section_names(ini_path)) {
      table.declarations.push_back({ini_path, module, std::move(section)});
    }
  } while (::FindNextFileW(search.get(), &found));
  run.offers_imported_calls = !table.declarations.empty();
}

// The names come straight from the INI files, without the run's table and without loading any
// module.
std::vector<std::u16string> imported_command_names() {
  std::vector<std::u16string> names;
  const std::wstring folder = program_folder() + L"imports\\";
  WIN32_FIND_DATAW found;
  const win32::UniqueFindHandle search(::FindFirstFileW((folder + L"*.ini").c_str(), &found));
  if (!search) return names;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    for (std::u16string& section : section_names(folder + found.cFileName)) names.push_back(std::move(section));
  } while (::FindNextFileW(search.get(), &found));
  return names;
}

void offer_imported_function_call(RunContext& run, std::u16string_view line) {
  ImportsTable& table = run.table<ImportsTable>();
  if (table.declarations.empty()) return;
  const std::optional<dll::ImportedLine> imported = dll::split_imported_line(line);
  if (!imported) return;
  for (const ImportsTable::Declaration& declaration : table.declarations) {
    // The section name must equal the trimmed command exactly. The first match in file-search
    // order runs, and any later declaration of the same name never does.
    if (declaration.command != imported->command) continue;
    run_declaration(run, declaration, imported->parameters);
    return;
  }
}

void release_run_imports(RunContext& run) {
  ImportsTable& table = run.table<ImportsTable>();
  // release_reference frees only a module that the process-wide list still holds. A module that
  // LibFree> or a stop has already released is skipped, not freed twice.
  for (const HMODULE module : table.loaded) dll::release_reference(module);
  table.loaded.clear();
  table.declarations.clear();
  run.offers_imported_calls = false;
}

}  // namespace dorovev
