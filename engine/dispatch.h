// The command table and the dispatch of one line to its handler.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/command_code.h"
#include "engine/command_rows.h"

namespace dorovev {

class RunContext;

// A handler gets the raw parameter text; it splits and resolves it itself and stores its
// results in variables.
using CommandHandler = void (*)(RunContext& run, std::u16string_view parameters);

// Command code -> what the run does with it, and for dispatched codes the handler that a
// family bound. Every code of the command table is known from the start; each command
// family then binds its handlers, so the portable build simply binds fewer.
class CommandTable {
 public:
  struct Entry {
    CommandKind kind = CommandKind::kShape;  // a code that no row has does nothing
    CommandHandler handler = nullptr;
  };

  CommandTable();
  // Binds the handler of a dispatched code. A code that the command table does not list
  // as dispatched, or that is bound already, is a programming error and throws.
  void add(CommandCode code, CommandHandler handler);
  // Binds a code that the command table does not list, dispatched like any command: the
  // commands that tests make up. A listed code throws.
  void add_unlisted(CommandCode code, CommandHandler handler);
  Entry entry(CommandCode code) const noexcept { return slots_[slot_of(code.key())].entry; }
  CommandHandler find(CommandCode code) const noexcept { return entry(code).handler; }
  // How many codes have a handler.
  std::size_t size() const noexcept { return bound_; }

 private:
  struct Slot {
    std::uint64_t key = 0;  // 0: free (no code packs to 0 but the empty one)
    Entry entry;
  };
  std::size_t slot_of(std::uint64_t key) const noexcept;
  std::vector<Slot> slots_;
  std::size_t bound_ = 0;
};

// Brings CWD up to date with the current directory.
void refresh_current_directory(RunContext& run);

// The report of a line that needed more memory than there was (or a text longer than a text
// can be): the line ends there, and the error settings decide whether the run goes on.
inline constexpr std::u16string_view kOutOfMemory = u"Out of memory";
void report_out_of_memory(RunContext& run);

// Keeps CWD current, then calls the handler of the code, if any. An exception that
// escapes the handler becomes a runtime-error report carrying its message (kOutOfMemory
// when memory ran out), so the person decides whether the run goes on, and the run's
// finishing steps always happen.
void dispatch(RunContext& run, const CommandTable& table, CommandCode code, std::u16string_view parameters);
// The same with the handler found already; a null handler only brings CWD up to date.
void dispatch(RunContext& run, CommandHandler handler, std::u16string_view parameters);

}  // namespace dorovev
