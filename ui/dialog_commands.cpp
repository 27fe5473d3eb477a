// The custom dialog commands, the definition step of the main loop and the run's release
// of its dialogs.
//
// Show>, GetDialogAction>, ResetDialogAction> and CloseDialog> trim the resolved name and
// act on the first dialog of that name; the four SetDialogObject commands take the name
// as it resolves and act on every dialog of that name. Names compare ignoring case.
#include "ui/dialog_commands.h"

#include <string>

#include "engine/dialog_definition.h"
#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "platform/win32/foreground.h"
#include "platform/win32/unattended.h"
#include "platform/win32/wide.h"
#include "platform/win32/window_handle_text.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_sync.h"
#include "ui/dialog_table.h"
#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/number_readers.h"
#include "values/variable_table.h"
#include "values/number_format.h"

namespace dorovev::ui {
namespace {

using namespace codes;

// The name is resolved and trimmed, and the first dialog with that name is returned, or null when
// none matches.
CustomDialog* first_dialog(RunContext& run, std::u16string_view name) {
  return run.table<DialogTable>().first_named(trim(run.resolve(name).view()));
}

// The fields of the SetDialogObject commands: split at commas, the last one takes the rest.
std::vector<std::u16string> resolved_fields(RunContext& run, std::u16string_view parameters, std::size_t count) {
  std::vector<std::u16string> fields;
  // Each field is resolved on its own after splitting. Commas that appear only after resolution
  // therefore do not split fields.
  for (const std::u16string_view piece : split_fields(parameters, count)) fields.push_back(run.resolve(piece).str());
  return fields;
}

// The objects named `name` (ignoring case), or every object when the name is empty.
template <typename Act>
void for_objects(RunContext& run, std::u16string_view dialog_name, std::u16string_view name, Act act) {
  for (CustomDialog* dialog : run.table<DialogTable>().all_named(dialog_name)) {
    for (const std::unique_ptr<DialogObject>& object : dialog->objects()) {
      // An empty name matches only objects that have a name, so unnamed tab pages and images are
      // never touched. Any other name matches regardless of ASCII case.
      if (name.empty() ? !object->name.empty() : equals_ignoring_ascii_case(object->name, name)) act(*dialog, *object);
    }
  }
}

void get_dialog_action_of(RunContext& run, CustomDialog& dialog, std::u16string_view result) {
  // Only non-modal dialogs write the result here: the current action while the window is visible,
  // or "2" once it is hidden. For modal dialogs, show has already written the result.
  if (dialog.non_modal) {
    AssignVariable(run.variables, result,
                   Text(::IsWindowVisible(dialog.handle()) ? std::u16string_view(dialog.current_action) : u"2"));
  }
  // The caption template (the raw text before resolution) is put back, so the next show resolves
  // it again with fresh values.
  if (dialog.shown_once) {
    const std::wstring caption = win32::wide(dialog.caption_template);
    ::SetWindowTextW(dialog.handle(), caption.c_str());
  }
  fetch_objects(run, dialog);
}

void show(RunContext& run, std::u16string_view parameters) {
  const CommaSplit split = split_at_first_comma(parameters);
  // A comma anywhere makes the call modal, and the text after the first comma names the result
  // variable. "Main" shows non-modally; "Main,Res" shows modally and stores the result in Res.
  const bool modal = contains_comma(parameters);
  const std::u16string name(trim(run.resolve(split.first).view()));
  CustomDialog* dialog = run.table<DialogTable>().first_named(name);
  if (!dialog) {
    run.report_runtime_error(join({translate(u"Cannot Show Dialog"), u" ", to_upper_ascii(name),
                                   translate(u". Not Found")}),
                             MessageKind::kWarning);
    return;
  }
  dialog->non_modal = !modal;
  // The foreground window is remembered so it can be brought back after a modal dialog ends.
  const HWND remembered = ::GetForegroundWindow();
  dialog->caption_template = window_text(dialog->handle());
  dialog->shown_once = true;
  // The stored caption is resolved now, so variables in it show their current values while the
  // dialog is up.
  const std::wstring caption = win32::wide(run.resolve(dialog->caption_template).view());
  ::SetWindowTextW(dialog->handle(), caption.c_str());
  show_objects(run, *dialog);
  dialog->fit_scroll_bars();
  if (!modal) {
    // A non-modal dialog starts each showing with action "0".
    dialog->current_action.assign(1, u'0');  // (a plain literal trips a false -Wrestrict in GCC 12)
    ::ShowWindow(dialog->handle(), SW_SHOW);
    win32::force_foreground(dialog->handle());
    return;
  }
  // The result starts as cancel, which is what an unattended run keeps.
  int result = kResultCancel;
  if (win32::unattended()) {
    // Nobody is there to answer: the dialog ends as if its window had been closed.
    win32::log_unattended("dialog", "modal", join({dialog->name(), u": ", window_text(dialog->handle())}));
  } else {
    result = dialog->show_modal(&run.process.stop_requested);
  }
  AssignVariable(run.variables, split.rest, Text(decimal(result)));
  // non_modal is false at this point, so get_dialog_action_of does not overwrite the result just
  // stored.
  get_dialog_action_of(run, *dialog, split.rest);
  // Focus returns only if the remembered window still exists.
  if (remembered && ::IsWindow(remembered)) win32::force_foreground(remembered);
}

void get_dialog_action(RunContext& run, std::u16string_view parameters) {
  const CommaSplit split = split_at_first_comma(parameters);
  const Text name = run.resolve(split.first);
  // Lookup uses the trimmed name, but the error message shows the resolved name untrimmed.
  CustomDialog* dialog = run.table<DialogTable>().first_named(trim(name.view()));
  if (!dialog) {
    run.report_runtime_error(join({translate(u"Dialog "), name.view(), translate(u" Not found in GetDialogAction")}),
                             MessageKind::kInformation, MessageButtons::kOk);
    return;
  }
  get_dialog_action_of(run, *dialog, split.rest);
}

void reset_dialog_action(RunContext& run, std::u16string_view parameters) {
  const Text name = run.resolve(parameters);
  CustomDialog* dialog = run.table<DialogTable>().first_named(trim(name.view()));
  if (!dialog) {
    run.report_runtime_error(join({translate(u"Dialog "), name.view(), translate(u" Not found in ResetDialogAction")}),
                             MessageKind::kInformation, MessageButtons::kOk);
    return;
  }
  reset_objects(run, *dialog);
}

void close_dialog(RunContext& run, std::u16string_view parameters) {
  CustomDialog* dialog = first_dialog(run, parameters);
  if (!dialog) return;
  // A modal dialog ends with cancel. A non-modal one is only hidden, so it can be shown again.
  if (dialog->is_modal()) {
    dialog->end_modal(kResultCancel);
  } else {
    ::ShowWindow(dialog->handle(), SW_HIDE);
  }
}

void set_object_font(RunContext& run, std::u16string_view parameters) {
  // The fields are dialog, object, face, size, style and colour. Numbers that cannot be read
  // become zero.
  const std::vector<std::u16string> f = resolved_fields(run, parameters, 6);
  const int size = read_integer_or_zero(f[3]);
  const int style = read_integer_or_zero(f[4]);
  const COLORREF colour = static_cast<COLORREF>(read_integer_or_zero(f[5]));
  for_objects(run, f[0], f[1], [&](CustomDialog& dialog, DialogObject& object) {
    if (!object.window) return;
    LOGFONTW font{};
    const HFONT current = reinterpret_cast<HFONT>(::SendMessageW(object.window, WM_GETFONT, 0, 0));
    ::GetObjectW(current ? current : dialog.font(), sizeof(font), &font);
    // The face is cut to LF_FACESIZE - 1 characters so the terminator written after it still fits.
    // An empty face leaves an empty face name.
    const std::wstring face = win32::wide(f[2]).substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), font.lfFaceName);
    font.lfFaceName[face.size()] = L'\0';
    // Style 1 means bold, 2 italic, 3 underline and 4 strikeout, each excluding the others; for
    // example, 2 gives normal weight and italic only. Any other value keeps the weight and
    // attributes that were copied.
    if (style >= 1 && style <= 4) {
      font.lfWeight = style == 1 ? FW_BOLD : FW_NORMAL;
      font.lfItalic = style == 2;
      font.lfUnderline = style == 3;
      font.lfStrikeOut = style == 4;
    }
    // The text colour is stored only when the new font was applied.
    if (!dialog.set_object_font(object, font, size)) return;
    object.text_colour = colour;
    ::InvalidateRect(object.window, nullptr, TRUE);
  });
  // A new font can change control sizes, so the scroll bars of every dialog with that name are
  // refitted.
  for (CustomDialog* dialog : run.table<DialogTable>().all_named(f[0])) dialog->fit_scroll_bars();
}

void set_object_colour(RunContext& run, std::u16string_view parameters) {
  const std::vector<std::u16string> f = resolved_fields(run, parameters, 3);
  const COLORREF colour = static_cast<COLORREF>(read_integer_or_zero(f[2]));
  // An empty object name colours the dialogs themselves instead of their objects.
  if (f[1].empty()) {
    for (CustomDialog* dialog : run.table<DialogTable>().all_named(f[0])) dialog->set_dialog_colour(colour);
    return;
  }
  for_objects(run, f[0], f[1], [&](CustomDialog&, DialogObject& object) {
    object.back_colour = colour;
    object.back_brush.reset(::CreateSolidBrush(colour));
    ::InvalidateRect(object.window, nullptr, TRUE);
  });
}

void set_object_visible(RunContext& run, std::u16string_view parameters) {
  const std::vector<std::u16string> f = resolved_fields(run, parameters, 3);
  // An empty object name does nothing here, unlike in the colour command.
  if (f[1].empty()) return;
  for_objects(run, f[0], f[1], [&](CustomDialog&, DialogObject& object) {
    // Only exactly "1" shows; anything else, such as "true" or " 1", hides. A radio group's
    // buttons follow the group.
    const int show = f[2] == u"1" ? SW_SHOW : SW_HIDE;
    ::ShowWindow(object.window, show);
    for (HWND radio : object.radio_buttons) ::ShowWindow(radio, show);
  });
  for (CustomDialog* dialog : run.table<DialogTable>().all_named(f[0])) dialog->fit_scroll_bars();
}

void set_object_focus(RunContext& run, std::u16string_view parameters) {
  const std::vector<std::u16string> f = resolved_fields(run, parameters, 2);
  if (f[1].empty()) return;
  for_objects(run, f[0], f[1], [&](CustomDialog&, DialogObject& object) {
    ::SetFocus(object.radio_buttons.empty() ? object.window : object.radio_buttons.front());
  });
}

void report_build_failure(RunContext& run, std::u16string_view name) {
  run.report_runtime_error(join({translate(u"Error trying to create dialog:"), u" ", name}), MessageKind::kWarning);
}

}  // namespace

void register_dialog_commands(CommandTable& table) {
  // Each dispatch code maps to one command handler defined above.
  table.add(u"SHO"_code, show);
  table.add(u"GDA"_code, get_dialog_action);
  table.add(u"RDA"_code, reset_dialog_action);
  table.add(u"CDG"_code, close_dialog);
  table.add(u"SDF"_code, set_object_font);
  table.add(u"SDC"_code, set_object_colour);
  table.add(u"SDV"_code, set_object_visible);
  table.add(u"DSF"_code, set_object_focus);
}

void consume_dialog_block(RunContext& run, std::u16string_view parameters) {
  const std::u16string name = run.resolve(parameters).str();
  bool ended = false;
  bool built = false;
  // The block is read only for a valid name that no dialog in the process already uses. The
  // "<name>.HANDLE" variable is written before any object is built.
  if (is_identifier(name) && !dialog_name_taken(run.process, name)) {
    if (CustomDialog* dialog = create_dialog(run, name)) {
      AssignVariable(run.variables, name + u".HANDLE", Text(win32::handle_text(dialog->handle())));
      try {
        WindowDialogBuilder builder(run, *dialog);
        // Any exception from building (caption, button, label or menu) leaves built false. The
        // builder's destructor has already run by the time the catch is reached.
        ended = dialogs::read_dialog_block(run, name, builder);
        built = true;
      } catch (const std::exception&) {
      }
    }
  }
  if (!built) {
    report_build_failure(run, name);
    // The rest of a block that failed is passed over: its lines are not commands.
    ended = dialogs::skip_dialog_block(run, name);
  }
  // ended is false when no ENDDLG line was found, whether the block was read or skipped.
  if (!ended) {
    run.report_runtime_error(join({translate(u"Error - ENDDLG For DLG"), u" ", parameters, u" ", translate(u"Not Found!")}),
                             MessageKind::kInformation, MessageButtons::kOkAbort);
  }
}

std::optional<std::u16string> dialog_action(RunContext& run, std::u16string_view name) {
  // The name is matched as given, without resolving or trimming. No matching dialog gives nullopt
  // rather than an empty action.
  if (const CustomDialog* dialog = run.table<DialogTable>().first_named(name)) return dialog->current_action;
  return std::nullopt;
}

void release_run_dialogs(RunContext& run) { release_dialogs(run); }

}  // namespace dorovev::ui
