// The browse buttons of custom dialogs: a file-open, file-save or folder dialog that puts
// its choice into the edit field the button is linked to.
#pragma once

namespace dorovev::ui {

class CustomDialog;
struct DialogObject;

// Runs the button's dialog, owned by the custom dialog so that the user cannot click the
// custom dialog meanwhile; on OK the linked edit field's text becomes the chosen path.
void run_file_browse(CustomDialog& dialog, DialogObject& button);

}  // namespace dorovev::ui
