// State that outlives one run and is shared by nested runs: the stop request, the
// random generator, the runtimes the host made available, and the tables that subsystems
// above the interpreter keep for the whole process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/table_set.h"

namespace dorovev {

// A table that a subsystem above the interpreter keeps for the whole process (a window that
// serves every run, a seam that tests replace). Nested runs share it; it goes with the
// process state.
class ProcessTable {
 public:
  virtual ~ProcessTable() = default;
};

struct ProcessState {
  // Set by the stop hotkey, by Abort in a runtime-error report and by the stop
  // operation; cleared when a run starts. The main loop and every wait test it.
  bool stop_requested = false;
  // The seed of the random generator, published as RND_SEED at every run start.
  std::uint32_t random_seed = 0;
  // The process's exit code; `Exit>` sets it, in a nested run too.
  std::int32_t exit_code = 0;
  // How many `Macro>` runs are running inside each other now.
  int macro_nesting = 0;
  // VBScript's runtime files are installed (or a compiled macro installed its own).
  bool vbscript_available = false;
  // The loaded text-capture library (a module handle), null when none is loaded.
  void* text_capture_library = nullptr;
  // What the objects of custom dialogs report as the user changes them: one entry
  // "<dialog name>:<object name>" per change, oldest first, duplicates kept. Nested runs
  // share it; DIALOG_CHANGE events consume it, and a run's end removes its dialogs' entries.
  std::vector<std::u16string> dialog_changes;

  // The process's table of kind T, made on first use. A kind is told by the address of a
  // variable of its own, as the run's tables are.
  template <typename T>
  T& table() { return tables_.get<T>(); }

 private:
  TableSet<ProcessTable> tables_;
};

}  // namespace dorovev
