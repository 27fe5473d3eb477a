// The custom dialogs of one run, in order of creation, and their release at the run's end.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/run_context.h"
#include "ui/custom_dialog.h"

namespace dorovev::ui {

class DialogTable final : public RunTable {
 public:
  ~DialogTable() override;

  std::vector<std::unique_ptr<CustomDialog>> dialogs;

  // The first dialog whose name equals `name` ignoring case, or null.
  CustomDialog* first_named(std::u16string_view name) const noexcept;
  // Every dialog whose name equals `name` ignoring case.
  std::vector<CustomDialog*> all_named(std::u16string_view name) const;
};

// Whether a live dialog of any run in this process already has the name (ignoring case):
// every dialog is a component of the one main window, where names must be unique.
bool dialog_name_taken(ProcessState& process, std::u16string_view name);

// A new dialog appended to the run's table, its window created and hidden.
CustomDialog* create_dialog(RunContext& run, std::u16string_view name);

// The run's finishing step: every dialog goes, with the change list entries that name it.
void release_dialogs(RunContext& run);

}  // namespace dorovev::ui
