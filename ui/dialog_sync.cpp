// The object visits of Show>, GetDialogAction> and ResetDialogAction>.
#include "ui/dialog_sync.h"

#include <string>

#include "engine/run_context.h"
#include "ui/dialog_controls.h"
#include "ui/dialog_pictures.h"
#include "values/ascii.h"
#include "values/number_readers.h"
#include "values/variable_table.h"
#include "values/number_format.h"

namespace dorovev::ui {
namespace {

// The comparison ignores ASCII case only, so "true" and "True" pass but " true" does not.
bool reads_true(std::u16string_view text) { return to_upper_ascii(text) == u"TRUE"; }

// The variables of one object: `<dlg>.<obj>` followed by a suffix.
class ObjectVariables {
 public:
  ObjectVariables(RunContext& run, const CustomDialog& dialog, const DialogObject& object)
      : run_(run), name_(dialog.name() + u"." + object.name) {}

  void set(std::u16string_view suffix, std::u16string_view value) const {
    AssignVariable(run_.variables, name_ + std::u16string(suffix), Text(value));
  }
  // The text `%<dlg>.<obj><suffix>%` resolved: an undefined variable gives its reference.
  std::u16string resolved(std::u16string_view suffix = {}) const {
    return run_.resolve(u"%" + name_ + std::u16string(suffix) + u"%").str();
  }
  // The value of the variable itself, when it exists.
  std::optional<Text> value(std::u16string_view suffix = {}) const {
    // Unlike resolved(), this tells a missing variable apart from one holding text.
    return run_.variables.value_of(name_ + std::u16string(suffix));
  }
  std::u16string resolve(std::u16string_view text) const { return run_.resolve(text).str(); }

 private:
  // Held by reference: each instance lives only inside one visit loop, during the run.
  RunContext& run_;
  std::u16string name_;
};

void show_items(CustomDialog& dialog, DialogObject& object, const ObjectVariables& variables) {
  // The control's current items, joined, are saved as the defining text. Only then is the resolved
  // text split into the shown items. Example: one item "%Colours%" with Colours holding
  // "Red\r\nBlue" is saved as such and shown as two items, Red and Blue.
  const std::u16string items = join_items(items_of(object));
  variables.set({}, items);
  set_items(dialog, object, split_item_text(variables.resolve(trim(items))));
  const std::optional<Text> index = variables.value(u".ItemIndex");
  // Without a .ItemIndex variable the first item is selected.
  select_index(object, index ? read_integer_or_zero(index->view()) : 0);
}

void show_check_box(DialogObject& box, const ObjectVariables& variables) {
  set_control_text(box.window, variables.resolve(control_text(box.window)));
  // The initial state is applied first, so a variable holding TRUE or FALSE in any case overrides
  // it. Any other value leaves the tick as it is.
  if (!box.initial_state.empty()) set_checked(box, reads_true(variables.resolve(box.initial_state)));
  if (const std::optional<Text> state = variables.value()) {
    const std::u16string upper = to_upper_ascii(state->view());
    if (upper == u"TRUE" || upper == u"FALSE") set_checked(box, upper == u"TRUE");
  }
  // After Show> the variable holds the box's actual tick as True or False, whatever text it had
  // before.
  variables.set({}, is_checked(box) ? u"True" : u"False");
}

void fetch_list(CustomDialog& dialog, DialogObject& object, const ObjectVariables& variables, const std::u16string& t,
                bool modal) {
  variables.set(u".ItemIndex", decimal(selected_index(object)));
  if (object.kind != ObjectKind::kRadioGroup) variables.set(u".Items.Text", join_items(items_of(object)));
  variables.set({}, selection_text(object));
  // For a modal dialog the items go back to the defining text held in `t`. That text was read
  // before the selection overwrote the variable above.
  if (modal) set_items(dialog, object, split_item_text(t));
}

bool dropped_down(const DialogObject& object) {
  return ::SendMessageW(object.window, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

}  // namespace

void show_objects(RunContext& run, CustomDialog& dialog) {
  // The previous value is restored afterwards rather than cleared, so a nested visit leaves an
  // outer one's flag set.
  const bool was_updating = dialog.updating;
  dialog.updating = true;
  for (const std::unique_ptr<DialogObject>& held : dialog.objects()) {
    DialogObject& object = *held;
    const ObjectVariables variables(run, dialog, object);
    switch (object.kind) {
      case ObjectKind::kLabel:
      case ObjectKind::kButton:
      case ObjectKind::kEdit:
      case ObjectKind::kMemo: {
        const std::u16string text = control_text(object.window);
        // Example: a label "Hello %Name%" with Name holding Bob keeps "Hello %Name%" in its
        // variable and shows "Hello Bob".
        variables.set({}, text);
        set_control_text(object.window, variables.resolve(text));
        if (object.kind == ObjectKind::kLabel) dialog.fit_label(object);
        break;
      }
      case ObjectKind::kCheckBox: show_check_box(object, variables); break;
      case ObjectKind::kListBox:
      case ObjectKind::kComboBox:
      case ObjectKind::kRadioGroup: show_items(dialog, object, variables); break;
      default: break;
    }
  }
  dialog.updating = was_updating;
}

void fetch_objects(RunContext& run, CustomDialog& dialog) {
  // A dialog never shown has no defining texts saved in variables yet: its controls are
  // read into the variables and left as they are.
  const bool write_back = dialog.shown_once;
  // A non-modal dialog keeps what the user entered in its controls. Only modal ones are put back
  // to the defining texts.
  const bool modal = !dialog.non_modal && write_back;
  const bool was_updating = dialog.updating;
  dialog.updating = true;
  for (const std::unique_ptr<DialogObject>& held : dialog.objects()) {
    DialogObject& object = *held;
    const ObjectVariables variables(run, dialog, object);
    // `t` must be read before any case below overwrites the variable. It then still holds the
    // defining text saved by Show>. Unnamed objects get an empty text instead of resolving a bare
    // dialog prefix.
    const std::u16string t = object.name.empty() ? std::u16string() : variables.resolved();
    switch (object.kind) {
      case ObjectKind::kLabel:
      case ObjectKind::kButton:
        // Labels and buttons only receive text and never write their variables.
        if (write_back) set_control_text(object.window, t);
        if (object.kind == ObjectKind::kLabel) dialog.fit_label(object);
        break;
      case ObjectKind::kEdit:
      case ObjectKind::kMemo:
        variables.set({}, control_text(object.window));
        if (modal) set_control_text(object.window, t);
        break;
      case ObjectKind::kCheckBox:
        variables.set({}, is_checked(object) ? u"True" : u"False");
        if (modal) set_checked(object, reads_true(t));
        break;
      case ObjectKind::kComboBox:
        // A combo box whose list is open is skipped, variables included, so its items are not
        // rebuilt under the user.
        if (dropped_down(object)) break;
        [[fallthrough]];
      case ObjectKind::kListBox:
      case ObjectKind::kRadioGroup: fetch_list(dialog, object, variables, t, modal); break;
      // The current page index; -1 when no tab is selected.
      case ObjectKind::kTabBook: variables.set({}, decimal(TabCtrl_GetCurSel(object.window))); break;
      default: break;
    }
  }
  dialog.updating = was_updating;
}

void reset_objects(RunContext& run, CustomDialog& dialog) {
  const bool was_updating = dialog.updating;
  dialog.updating = true;
  for (const std::unique_ptr<DialogObject>& held : dialog.objects()) {
    DialogObject& object = *held;
    // Unnamed objects have no variables to read back.
    if (object.name.empty()) continue;
    const ObjectVariables variables(run, dialog, object);
    switch (object.kind) {
      case ObjectKind::kLabel:
      case ObjectKind::kButton:
      case ObjectKind::kMemo:
        set_control_text(object.window, variables.resolved());
        if (object.kind == ObjectKind::kLabel) dialog.fit_label(object);
        break;
      case ObjectKind::kEdit:
        set_control_text(object.window, variables.resolved());
        // Only an existing .fbinit variable changes the browse start; otherwise the previous start
        // stays.
        if (const std::optional<Text> start = variables.value(u".fbinit")) object.browse_start = start->str();
        break;
      case ObjectKind::kComboBox:
        if (dropped_down(object)) break;
        [[fallthrough]];
      case ObjectKind::kListBox: {
        const std::u16string items = variables.resolved(u".Items.Text");
        // The items are rebuilt only when the text differs, so an unchanged list keeps its items
        // as they are.
        if (items != join_items(items_of(object))) set_items(dialog, object, split_item_text(items));
        select_index(object, read_integer_or_zero(variables.resolved(u".ItemIndex")));
        if (object.kind == ObjectKind::kListBox) fit_scroll_width(object);
        break;
      }
      case ObjectKind::kRadioGroup:
        select_index(object, read_integer_or_zero(variables.resolved(u".ItemIndex")));
        break;
      case ObjectKind::kCheckBox: set_checked(object, reads_true(variables.resolved())); break;
      case ObjectKind::kProgressBar:
        ::SendMessageW(object.window, PBM_SETPOS, static_cast<WPARAM>(read_integer_or_zero(variables.resolved())), 0);
        break;
      case ObjectKind::kTabBook: dialog.show_page(object, read_integer_or_zero(variables.resolved())); break;
      case ObjectKind::kImage: {
        // A picture that cannot be loaded leaves the current one in place.
        Picture picture = load_picture(run.lines, variables.resolved());
        if (!picture.bitmap) break;
        // The size is taken before the new bitmap is set and put back afterwards, so the control
        // keeps its frame whatever the bitmap's size.
        RECT size;
        ::GetWindowRect(object.window, &size);
        // The control lets go of the old bitmap before it is deleted.
        ::SendMessageW(object.window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.bitmap.get()));
        object.picture = std::move(picture.bitmap);
        ::SetWindowPos(object.window, nullptr, 0, 0, size.right - size.left, size.bottom - size.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      }
      default: break;
    }
  }
  dialog.updating = was_updating;
  // After a reset the dialog's action reads "0" until the user does something.
  dialog.current_action = u"0";
}

}  // namespace dorovev::ui
