// Fuzzes the dialog definition reader: any block text, with the dialog named by its first
// line, read to its end line or the end of the script, and every entry's fields checked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/dialog_definition.h"
#include "engine/run_context.h"
#include "tests/support/fake_platform.h"

using namespace dorovev;
using namespace dorovev::dialogs;

namespace {

// Touches everything an entry carries, as a builder would.
class TouchingBuilder final : public DialogBuilder {
 public:
  // Every field the reader hands over adds to this one counter, so each of its texts is actually
  // read.
  std::size_t seen = 0;

  void set_width(std::int32_t) override { ++seen; }
  void set_height(std::int32_t) override { ++seen; }
  void set_left(std::optional<std::int32_t>) override { ++seen; }
  void set_top(std::optional<std::int32_t>) override { ++seen; }
  void set_caption(const Text& t) override { touch(t); }
  // Only the face's length is added here, not its characters; the size argument is ignored.
  void set_font(std::u16string_view face, std::int32_t) override { seen += face.size(); }
  void set_feature(FormFeature, bool) override { ++seen; }
  void make_default_buttons(const Text& t) override { touch(t); }
  void add_tab_book(const TabBookEntry& e) override { touch(e.name); }
  void add_tab_page(const Text& t) override { touch(t); }
  void end_tab_book() override { ++seen; }
  // The comma operator runs both touches in order, as in the other add methods.
  void add_image(const ImageEntry& e) override { touch(e.source), touch(e.name); }
  void add_radio_group(const RadioGroupEntry& e) override { touch(e.name), touch(e.caption), touch(e.items); }
  void add_progress_bar(const ProgressBarEntry& e) override { touch(e.name); }
  void add_button(const ButtonEntry& e) override { touch(e.caption), touch(e.glyph), touch(e.hint); }
  void add_edit(const EditEntry& e) override { touch(e.name), touch(e.text); }
  void add_memo(const MemoEntry& e) override { touch(e.name), touch(e.text); }
  void add_list_box(const ListBoxEntry& e) override { touch(e.name), touch(e.items); }
  void add_combo_box(const ComboBoxEntry& e) override { touch(e.name), touch(e.items); }
  void add_label(const LabelEntry& e) override { touch(e.caption); }
  void add_check_box(const CheckBoxEntry& e) override { touch(e.name), touch(e.caption), touch(e.initial_state); }
  void add_main_menu(const MainMenuEntry& e) override {
    touch(e.caption);
    for (const MenuItemEntry& item : e.items) touch(item.caption);
  }
  void add_file_browse(const FileBrowseEntry& e) override {
    touch(e.button_caption), touch(e.edit_name), touch(e.filter), touch(e.mode), touch(e.start);
  }

 private:
  // Reading every code unit, not just the length, forces each text to be fully read.
  void touch(const Text& t) {
    for (char16_t c : t.view()) seen += c;
  }
  // Lists of items are touched one text after another, in their stored order.
  void touch(const std::vector<Text>& items) {
    for (const Text& t : items) touch(t);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  testing::FakePlatform platform;
  ProcessState process;
  RunContext run(platform, process);
  // The bytes are decoded and split as a script file would be.
  run.lines = split_lines(decode_script_file(bytes, platform));
  // An empty script has no first line to take a dialog name from.
  if (run.lines.empty()) return 0;
  const std::u16string_view first = run.lines[0].view();
  // The name is what follows the first '>', or the whole line when there is none; "Dialog>Main"
  // gives "Main".
  const std::size_t separator = first.find(u'>');
  const std::u16string name(separator == std::u16string_view::npos ? first : first.substr(separator + 1));

  // Reading starts on the line after the one that names the dialog.
  run.next_line = 1;
  TouchingBuilder builder;
  const bool ended = read_dialog_block(run, name, builder);
  // The reader may stop just past the last line, but never beyond it.
  if (run.next_line > run.lines.size()) __builtin_trap();
  // A block with no end line must run to the end of the script.
  if (!ended && run.next_line != run.lines.size()) __builtin_trap();

  // Skipping the same block must stop where reading stopped.
  const std::size_t stopped = run.next_line;
  // Skipping starts from the same line as reading did.
  run.next_line = 1;
  // Skipping must report the same end and leave next_line on the same line as reading.
  if (skip_dialog_block(run, name) != ended || run.next_line != stopped) __builtin_trap();
  return 0;
}
