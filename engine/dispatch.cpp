// Dispatch of command codes to handlers.
#include "engine/dispatch.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/run_context.h"
#include "values/ascii.h"

namespace dorovev {
namespace {

// Room for every code of the language with the table never more than half full.
constexpr std::size_t kSlots = 512;

// Multiplies the key by an odd constant, wrapping modulo 2^64, and keeps the bits from 40 upward,
// where every bit of the key has had a say; slot_of then keeps only the low 9 of them.
std::size_t hash_key(std::uint64_t key) noexcept { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40); }

}  // namespace

CommandTable::CommandTable() : slots_(kSlots) {
  // Keeping at most half of the slots used means slot_of's probe always meets a free slot and its
  // loop ends; add_unlisted keeps the same bound.
  static_assert(std::size(kCommandRows) * 2 <= kSlots);
  for (const CommandRow& row : kCommandRows) {
    // slot_of returns the slot that already holds this key, so a code listed twice shares one slot
    // and the later row's kind wins.
    Slot& slot = slots_[slot_of(row.code.key())];
    slot.key = row.code.key();
    slot.entry.kind = row.kind;
  }
}

std::size_t CommandTable::slot_of(std::uint64_t key) const noexcept {
  // Linear probing: start at the hashed slot and step forward, wrapping from 511 to 0 (the mask
  // works because kSlots is a power of two). An unknown code ends on a free slot, whose default
  // Entry has kind kShape and no handler.
  std::size_t slot = hash_key(key) & (kSlots - 1);
  while (slots_[slot].key != 0 && slots_[slot].key != key) slot = (slot + 1) & (kSlots - 1);
  return slot;
}

void CommandTable::add(CommandCode code, CommandHandler handler) {
  if (handler == nullptr) throw std::invalid_argument("a command needs a handler");
  Slot& slot = slots_[slot_of(code.key())];
  // A code that no row lists lands on a free slot with key 0, and so fails here like a listed code
  // of another kind.
  if (slot.key != code.key() || slot.entry.kind != CommandKind::kDispatched) {
    throw std::logic_error("a handler is bound to a code that the command table does not dispatch");
  }
  if (slot.entry.handler) throw std::logic_error("a command code is bound twice");
  slot.entry.handler = handler;
  ++bound_;
}

void CommandTable::add_unlisted(CommandCode code, CommandHandler handler) {
  if (code.key() == 0 || handler == nullptr) throw std::invalid_argument("a command needs a code and a handler");
  if (find_command_row(code)) throw std::logic_error("a listed code is bound as an unlisted one");
  Slot& slot = slots_[slot_of(code.key())];
  if (slot.key != 0) throw std::logic_error("a command code is bound twice");
  // Counts every listed row, every bound code and the new one; codes bound through add are counted
  // twice, so the bound errs on the full side. With 200 rows, 55 bound codes pass ((55+200+1)*2 =
  // 512) and 56 throw.
  if ((bound_ + std::size(kCommandRows) + 1) * 2 > kSlots) throw std::length_error("the command table is full");
  slot.key = code.key();
  slot.entry = Entry{CommandKind::kDispatched, handler};
  ++bound_;
}

// CWD follows the current directory before every command. A stored value that already
// equals it needs no assignment, whatever it would resolve to.
void refresh_current_directory(RunContext& run) {
  run.directory_may_have_changed = false;
  static const Text kReference(u"%CWD%");
  const std::u16string directory = run.platform.current_directory();
  std::int32_t& entry = run.cwd_entry;
  // A negative index means not looked up yet; once found, it is kept for later calls.
  if (entry < 0) entry = run.variables.find_entry(u"CWD");
  if (entry >= 0 && run.variables.entry(entry).Value == std::u16string_view(directory)) return;
  // Even when the stored value differs, nothing is assigned if expanding %CWD% already yields the
  // directory.
  if (ExpandText(run.variables, kReference) != std::u16string_view(directory)) {
    AssignVariable(run.variables, u"CWD", directory);
  }
}

void dispatch(RunContext& run, const CommandTable& table, CommandCode code, std::u16string_view parameters) {
  // find gives null for an unknown code or an unbound one, so such a line only refreshes CWD.
  dispatch(run, table.find(code), parameters);
}

void report_out_of_memory(RunContext& run) { run.report_runtime_error(kOutOfMemory); }

void dispatch(RunContext& run, CommandHandler handler, std::u16string_view parameters) {
  refresh_current_directory(run);
  if (!handler) return;
  try {
    handler(run, parameters);
  } catch (const std::bad_alloc&) {
    report_out_of_memory(run);
  } catch (const std::length_error&) {
    report_out_of_memory(run);
  } catch (const std::exception& error) {
    run.report_runtime_error(widen_ascii(error.what()));
  } catch (...) {
    run.report_runtime_error(u"Unexpected error");
  }
  // Reached after every handler that ran, whether it returned or threw, because every exception is
  // caught above; a null handler returned before this point.
  run.directory_may_have_changed = true;
}

}  // namespace dorovev
