// Places where line handling hands work to subsystems built on top of the interpreter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/line_list.h"

namespace dorovev {

class RunContext;

// The interpreter calls these at fixed points of a run. Until the subsystem that fills
// one exists, its default does nothing and the line goes on as an ordinary line.
class ScriptExtensions {
 public:
  virtual ~ScriptExtensions() = default;

  // The preparation of a run, before its variables exist: the text-capture library is
  // loaded for the run if it is not loaded yet (release_run_resources unloads it), the
  // script control for VBScript is created, and a running screen saver is put away and
  // switched off for the run.
  virtual void load_text_capture() {}
  virtual void create_script_control(RunContext& /*run*/) {}
  virtual void put_screen_saver_away() {}
  // Later in the preparation, once the system variables exist: the declarations of the
  // DLL functions in the imports folder are read.
  virtual void read_imports_folder(RunContext& /*run*/) {}

  // Every fetched line, after the comment steps and before include and the name rules:
  // a line whose command name is a declared imported DLL function runs as that call, in
  // the innermost run that is going on.
  virtual void offer_imported_function_call(std::u16string_view /*line*/) {}

  // A line with code DIA and its parameter text: the dialog builder reads the lines after
  // it up to the matching dialog end, moving the run's line pointer past each line it reads.
  virtual void consume_dialog_block(RunContext& /*run*/, std::u16string_view /*parameters*/) {}
  // The current action of the run's first custom dialog whose name equals `name`, ignoring
  // case; nothing when the run has no such dialog.
  virtual std::optional<std::u16string> dialog_action(RunContext& /*run*/, std::u16string_view /*name*/) {
    return std::nullopt;
  }

  // A line with code VBS: the lines of `run` from `after` up to VBEND are one VBScript
  // source for the script host. Returns the index of the line to run next.
  virtual std::size_t consume_vbscript_block(RunContext& /*run*/, std::size_t after) { return after; }

  // The tests behind the one-line conditions: IfWindowOpen (a window matches the
  // resolved subject, under the run's matching settings), IfFileExists (a file or directory matches, wildcards allowed) and
  // IfFileChanged (given its whole parameter text, which it resolves and reports on in
  // `run`). The window and file commands fill these in; until then nothing matches.
  virtual bool window_exists(RunContext& /*run*/, std::u16string_view /*subject*/) { return false; }
  virtual bool file_exists(std::u16string_view /*subject*/) { return false; }
  virtual bool file_changed(RunContext& /*run*/, std::u16string_view /*parameters*/) { return false; }

  // What the event handlers watch. A window whose title matches under the window-matching
  // type exists (with `foreign_only`, one that belongs to another process); the foreground
  // window and whether it is this process's; a key is down now; the virtual key that the
  // keyboard layout gives a character (the layout's whole answer; the caller takes the low
  // byte). Until the window and key commands fill these in, nothing matches.
  virtual bool window_matches(RunContext& /*run*/, std::u16string_view /*title*/, std::int32_t /*match_type*/,
                              bool /*foreign_only*/) {
    return false;
  }
  struct Foreground {
    std::uint64_t window = 0;
    bool own = false;
  };
  virtual Foreground foreground_window() { return {}; }
  virtual bool key_is_down(std::int32_t /*virtual_key*/) { return false; }
  virtual std::int32_t key_of_character(char16_t /*character*/) { return 0; }

  // The end of a run: keys, dialogs, DLLs, sessions and connections that belong to the
  // run are released here by the subsystems that made them.
  virtual void release_run_resources(RunContext& /*run*/) {}
  // The stop operation: the DLLs that scripts loaded are released at once.
  virtual void release_on_stop() {}
};

}  // namespace dorovev
