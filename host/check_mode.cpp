// The check's command line and its output.
//
// The runtime is a windowed program, so it has no console of its own. Started with
// handles it was given (a pipe or a file, or the terminal when Wine runs it from a Unix
// shell) it writes to those; started bare from a Windows console, it attaches to the
// console of the process that started it and writes there.
#include "host/check_mode.h"

#include <windows.h>

#include "commands/integration/integration_commands.h"
#include "engine/script_check.h"
#include "engine/unicode.h"
#include "platform/win32/code_pages.h"
#include "platform/win32/file_writes.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_platform.h"
#include "values/ascii.h"

namespace dorovev::host {
namespace {

// One output stream: a console written as UTF-16, anything else as UTF-8 bytes.
class Output {
 public:
  explicit Output(DWORD which) {
    handle_ = ::GetStdHandle(which);
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE) {
      // The parent's console, if it has one; a second attach fails harmlessly.
      ::AttachConsole(ATTACH_PARENT_PROCESS);
      owned_.reset(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
      handle_ = owned_.get();
    }
    DWORD mode = 0;
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle_, &mode);
  }

  void write(std::u16string_view text) {
    if (handle_ == nullptr || handle_ == INVALID_HANDLE_VALUE || text.empty()) return;
    if (console_) {
      const std::wstring wide = win32::wide(text);
      DWORD written = 0;
      ::WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
      return;
    }
    write_bytes(win32::utf8(text));
  }

  void write_utf8(const std::string& bytes) {
    if (console_) {
      write(decode_utf8(bytes));
    } else {
      write_bytes(bytes);
    }
  }

 private:
  void write_bytes(const std::string& bytes) { win32::write_all(handle_, bytes); }

  HANDLE handle_ = nullptr;
  win32::UniqueFileHandle owned_;
  bool console_ = false;
};

struct CheckCommandLine {
  bool json = false;
  bool help = false;
  std::u16string script;
  std::vector<std::u16string> argument_names;  // of the /name=value arguments after the script
};

CheckCommandLine read_command_line(const std::vector<std::u16string>& args) {
  CheckCommandLine line;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::u16string_view arg = args[i];
    if (line.script.empty() && equals_ignoring_ascii_case(arg, u"-JSON")) {
      line.json = true;
    } else if (line.script.empty() && (equals_ignoring_ascii_case(arg, u"-HELP") || arg == u"/?")) {
      line.help = true;
    } else if (line.script.empty()) {
      line.script = std::u16string(arg);
    } else if (arg.starts_with(u"/") && arg.find(u'=') != std::u16string_view::npos) {
      line.argument_names.emplace_back(arg.substr(1, arg.find(u'=') - 1));
    }
  }
  return line;
}

}  // namespace

bool asks_for_check(const std::vector<std::u16string>& args) {
  return args.size() > 1 && equals_ignoring_ascii_case(trim(args[1]), u"-CHECK");
}

int run_check_mode(const std::vector<std::u16string>& args) {
  const CheckCommandLine line = read_command_line(args);
  Output out(STD_OUTPUT_HANDLE);
  if (line.help) {
    out.write(check_help_text());
    return 0;
  }
  Output err(STD_ERROR_HANDLE);
  if (line.script.empty()) {
    err.write(check_help_text());
    return 2;
  }
  win32::Win32Platform platform;
  CheckOptions options;
  options.imported_commands = imported_command_names();
  options.argument_names = line.argument_names;
  const std::optional<std::vector<CheckFinding>> findings = check_script_file(line.script, platform, options);
  if (!findings) {
    err.write(u"dorovev -CHECK: cannot read the script " + line.script + u"\n");
    return 2;
  }
  if (line.json) {
    out.write_utf8(findings_as_json(*findings));
  } else {
    out.write(findings_as_text(*findings));
  }
  return has_errors(*findings) ? 1 : 0;
}

}  // namespace dorovev::host
