// The run's dialog table and the process-wide register of dialog names.
#include "ui/dialog_table.h"

#include <algorithm>

#include "values/ascii.h"

namespace dorovev::ui {
namespace {

// The dialogs alive in this process; nested runs add theirs.
struct LiveDialogs final : ProcessTable {
  // Non-owning: the runs' tables own the dialogs, and each entry is removed by forget() on release
  // or when a table is destroyed.
  std::vector<const CustomDialog*> dialogs;
};

void forget(const CustomDialog* dialog) {
  std::vector<const CustomDialog*>& live = dialog->process().table<LiveDialogs>().dialogs;
  // Every copy of the pointer is removed; a pointer that is not listed changes nothing.
  live.erase(std::remove(live.begin(), live.end(), dialog), live.end());
}

}  // namespace

DialogTable::~DialogTable() {
  // Dialogs still in the table are struck from the process list before they are destroyed, so no
  // dangling pointer stays in it; after release_dialogs the table is empty and this does nothing.
  for (const std::unique_ptr<CustomDialog>& dialog : dialogs) forget(dialog.get());
}

CustomDialog* DialogTable::first_named(std::u16string_view name) const noexcept {
  // A linear scan in creation order, so among duplicates the oldest wins.
  for (const std::unique_ptr<CustomDialog>& dialog : dialogs) {
    if (equals_ignoring_ascii_case(dialog->name(), name)) return dialog.get();
  }
  return nullptr;
}

std::vector<CustomDialog*> DialogTable::all_named(std::u16string_view name) const {
  std::vector<CustomDialog*> found;
  for (const std::unique_ptr<CustomDialog>& dialog : dialogs) {
    if (equals_ignoring_ascii_case(dialog->name(), name)) found.push_back(dialog.get());
  }
  return found;
}

bool dialog_name_taken(ProcessState& process, std::u16string_view name) {
  for (const CustomDialog* dialog : process.table<LiveDialogs>().dialogs) {
    if (equals_ignoring_ascii_case(dialog->name(), name)) return true;
  }
  return false;
}

CustomDialog* create_dialog(RunContext& run, std::u16string_view name) {
  auto dialog = std::make_unique<CustomDialog>(std::u16string(name), run.process);
  // If the window cannot be made, nothing is recorded and the dialog is freed on return.
  if (!dialog->create()) return nullptr;
  DialogTable& table = run.table<DialogTable>();
  // The pointer stays valid after the move below, because moving the unique_ptr does not move the
  // dialog.
  run.process.table<LiveDialogs>().dialogs.push_back(dialog.get());
  table.dialogs.push_back(std::move(dialog));
  return table.dialogs.back().get();
}

void release_dialogs(RunContext& run) {
  DialogTable& table = run.table<DialogTable>();
  std::vector<std::u16string>& changes = run.process.dialog_changes;
  for (const std::unique_ptr<CustomDialog>& dialog : table.dialogs) {
    // Example: a dialog named Main removes "MAIN:x" and "main:Ok" but not "Mainly:x", because the
    // colon ends the prefix.
    const std::u16string prefix = to_upper_ascii(dialog->name()) + u":";
    changes.erase(std::remove_if(changes.begin(), changes.end(),
                                 [&](const std::u16string& entry) { return to_upper_ascii(entry).starts_with(prefix); }),
                  changes.end());
    forget(dialog.get());
  }
  // The dialogs are destroyed only after all were forgotten, so the destructor then has nothing
  // left to do.
  table.dialogs.clear();
}

}  // namespace dorovev::ui
