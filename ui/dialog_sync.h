// How a custom dialog and the script exchange state: the object visits of Show>,
// GetDialogAction> and ResetDialogAction>, through variables named <dialog>.<object>.
#pragma once

#include "ui/custom_dialog.h"

namespace dorovev {
class RunContext;
}

namespace dorovev::ui {

// Show>: each object's defining text goes to its variable and the control shows it resolved.
void show_objects(RunContext& run, CustomDialog& dialog);

// GetDialogAction>: what the user did goes to the variables; a modal dialog's objects
// return to their defining texts for the next Show>.
void fetch_objects(RunContext& run, CustomDialog& dialog);

// ResetDialogAction>: the variables go back into the objects.
void reset_objects(RunContext& run, CustomDialog& dialog);

}  // namespace dorovev::ui
