// Running a script file as the top-level run.
#include "host/run_mode.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "commands/files/file_commands.h"
#include "commands/input/input_block.h"
#include "commands/input/input_commands.h"
#include "commands/integration/integration_commands.h"
#include "commands/net/net_commands.h"
#include "commands/screen/screen_commands.h"
#include "commands/system/system_commands.h"
#include "commands/windows/window_commands.h"
#include "engine/core_commands.h"
#include "engine/dispatch.h"
#include "engine/interpreter.h"
#include "engine/process_state.h"
#include "engine/run_context.h"
#include "engine/run_start.h"
#include "engine/script_extensions.h"
#include "host/host_commands.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_platform.h"
#include "ui/dialog_commands.h"
#include "ui/message_commands.h"

namespace dorovev {
namespace {

// The host's part of a run's preparation and end.
class HostExtensions final : public ScriptExtensions {
 public:
  explicit HostExtensions(ProcessState& process) : process_(process) {}

  // A run that finds no text-capture library loaded loads ICall.dll by name for its own
  // duration; a nested run finds it loaded.
  void load_text_capture() override {
    win32::UniqueModule loaded;
    if (!process_.text_capture_library) {
      loaded.reset(::LoadLibraryW(L"ICall.dll"));
      process_.text_capture_library = loaded.get();
    }
    loaded_by_run_.push_back(std::move(loaded));
  }

  // The integration subsystem works on the innermost run: a nested run is pushed when it
  // is prepared and popped when it finishes.
  void create_script_control(RunContext& run) override {
    runs_.push_back(&run);
    dorovev::create_script_control(run);
  }
  void read_imports_folder(RunContext& run) override { dorovev::read_imports_folder(run); }
  void offer_imported_function_call(std::u16string_view line) override {
    if (!runs_.empty()) dorovev::offer_imported_function_call(*runs_.back(), line);
  }
  std::size_t consume_vbscript_block(RunContext& run, std::size_t after) override {
    return dorovev::consume_vbscript_block(run, after);
  }
  void release_on_stop() override {
    input::lift_input_block(process_);
    release_loaded_libraries();
  }

  bool window_exists(RunContext& run, std::u16string_view subject) override { return any_window_matches(run, subject); }
  bool file_exists(std::u16string_view subject) override { return any_file_matches(subject); }
  bool file_changed(RunContext& run, std::u16string_view parameters) override {
    return file_changed_test(run, parameters);
  }

  bool window_matches(RunContext& /*run*/, std::u16string_view title, std::int32_t match_type,
                      bool foreign_only) override {
    return window_matches_type(title, match_type, foreign_only);
  }
  Foreground foreground_window() override {
    const HWND window = ::GetForegroundWindow();
    DWORD process = 0;
    const bool own = window && ::GetWindowThreadProcessId(window, &process) && process == ::GetCurrentProcessId();
    return {static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window)), own};
  }
  // The key as it is now, wherever the keyboard focus is: a key held in another program
  // counts, which the state of this thread's own queue would not show.
  bool key_is_down(std::int32_t virtual_key) override { return (::GetAsyncKeyState(virtual_key) & 0x8000) != 0; }
  std::int32_t key_of_character(char16_t character) override {
    return static_cast<std::int32_t>(::VkKeyScanW(static_cast<wchar_t>(character)));
  }

  void consume_dialog_block(RunContext& run, std::u16string_view parameters) override {
    ui::consume_dialog_block(run, parameters);
  }
  std::optional<std::u16string> dialog_action(RunContext& run, std::u16string_view name) override {
    return ui::dialog_action(run, name);
  }

  void release_run_resources(RunContext& run) override {
    release_modifier_keys();
    ui::release_run_dialogs(run);
    release_database_connections(run);
    release_telnet_sessions(run);
    release_run_imports(run);
    release_script_control(run);
    if (!runs_.empty() && runs_.back() == &run) runs_.pop_back();
    // The top-level run never leaves the user's input blocked.
    if (runs_.empty()) input::lift_input_block(process_);
    if (loaded_by_run_.empty()) return;
    win32::UniqueModule loaded = std::move(loaded_by_run_.back());
    loaded_by_run_.pop_back();
    if (loaded) {
      loaded.reset();
      process_.text_capture_library = nullptr;
    }
  }

 private:
  ProcessState& process_;
  std::vector<win32::UniqueModule> loaded_by_run_;  // per run, innermost last: what its preparation loaded
  std::vector<RunContext*> runs_;       // the runs going on, innermost last
};

}  // namespace

void register_runtime_commands(CommandTable& commands) {
  register_core_commands(commands);
  host::register_host_commands(commands);
  register_file_commands(commands);
  register_ini_commands(commands);
  register_registry_commands(commands);
  register_program_commands(commands);
  register_key_commands(commands);
  register_mouse_commands(commands);
  register_lock_key_commands(commands);
  register_window_commands(commands);
  register_screen_commands(commands);
  register_integration_commands(commands);
  register_net_commands(commands);
  ui::register_dialog_commands(commands);
  register_message_commands(commands);
}

int run_top_level(win32::Win32Platform& platform, ProcessState& process, LineList lines, const RunStart& start) {
  CommandTable commands;
  register_runtime_commands(commands);
  HostExtensions extensions(process);
  RunContext run(platform, process);
  run.lines = std::move(lines);
  run_loaded_script(run, commands, extensions, start);
  return process.exit_code;
}

int run_script_file(win32::Win32Platform& platform, ProcessState& process, const std::u16string& path) {
  std::optional<LineList> lines = lines_from_script_file(path, platform);
  if (!lines) {
    platform.show_message_dialog(std::u16string(translate(u"Error Attempting to Read")) + u" : " + path,
                                 MessageKind::kWarning, MessageButtons::kOk);
    return 0;
  }
  RunStart start;
  start.script_name = path;
  return run_top_level(platform, process, std::move(*lines), start);
}

}  // namespace dorovev
