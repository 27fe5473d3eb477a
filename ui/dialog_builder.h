// Builds a custom dialog's window and objects from the entries of its definition.
#pragma once

#include "engine/dialog_definition.h"
#include "ui/custom_dialog.h"

namespace dorovev {
class RunContext;
}

namespace dorovev::ui {

// Creates the controls that the definition reader describes. Building a form key, a
// button, a label or a menu throws when it fails, which spoils the whole dialog; any other
// object that cannot be built (an invalid or duplicate name, an unreadable picture) is left
// out and reading goes on.
class WindowDialogBuilder final : public dialogs::DialogBuilder {
 public:
  WindowDialogBuilder(RunContext& run, CustomDialog& dialog);
  ~WindowDialogBuilder() override;

  void set_width(std::int32_t width) override;
  void set_height(std::int32_t height) override;
  void set_left(std::optional<std::int32_t> left) override;
  void set_top(std::optional<std::int32_t> top) override;
  void set_caption(const Text& caption) override;
  void set_font(std::u16string_view face, std::int32_t size) override;
  void set_feature(dialogs::FormFeature feature, bool present) override;
  void make_default_buttons(const Text& caption) override;

  void add_tab_book(const dialogs::TabBookEntry& entry) override;
  void add_tab_page(const Text& caption) override;
  void end_tab_book() override;
  void add_image(const dialogs::ImageEntry& entry) override;
  void add_radio_group(const dialogs::RadioGroupEntry& entry) override;
  void add_progress_bar(const dialogs::ProgressBarEntry& entry) override;
  void add_button(const dialogs::ButtonEntry& entry) override;
  void add_edit(const dialogs::EditEntry& entry) override;
  void add_memo(const dialogs::MemoEntry& entry) override;
  void add_list_box(const dialogs::ListBoxEntry& entry) override;
  void add_combo_box(const dialogs::ComboBoxEntry& entry) override;
  void add_label(const dialogs::LabelEntry& entry) override;
  void add_check_box(const dialogs::CheckBoxEntry& entry) override;
  void add_main_menu(const dialogs::MainMenuEntry& entry) override;
  void add_file_browse(const dialogs::FileBrowseEntry& entry) override;

 private:
  // A new object named `name` of `kind` with a control, or null when the name is not a
  // valid identifier or is taken (the object is then left out).
  DialogObject* add(ObjectKind kind, std::u16string_view name, const wchar_t* control_class,
                    std::u16string_view text, DWORD style, DWORD ex_style, Bounds bounds);
  DialogObject* add_unchecked(ObjectKind kind, std::u16string name, const wchar_t* control_class,
                              std::u16string_view text, DWORD style, DWORD ex_style, Bounds bounds, HWND parent);
  void set_handle_variable(const DialogObject& object);
  HWND parent() const noexcept;
  void place_window();
  int edit_height() const;

  RunContext& run_;
  CustomDialog& dialog_;
  Bounds outer_{0, 0, 320, 240};
  DialogObject* book_ = nullptr;
  HWND page_ = nullptr;
};

// Whether a name can name an object or a dialog: a letter or "_", then letters, digits
// and "_".
bool is_identifier(std::u16string_view name) noexcept;

}  // namespace dorovev::ui
