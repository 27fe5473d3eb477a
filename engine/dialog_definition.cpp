// Reading custom dialog definitions: the block, its keys and the field rules of each key.
#include "engine/dialog_definition.h"

#include <array>

#include "engine/line_shapes.h"
#include "engine/run_context.h"
#include "values/ascii.h"
#include "values/number_readers.h"

namespace dorovev::dialogs {
namespace {

// One line's value, read by the field kinds of the definition language.
class ValueReader {
 public:
  // Turns the lines of a Dialog> block into calls on a DialogBuilder. read_dialog_block pulls each
  // line through fetch_block_line, which moves the run's shared line pointer on and hops over
  // block comments. kind_of then sorts the line as this dialog's end, an end line naming some
  // other dialog, ENDTABBOOK, or a definition. read_definition_line upper-cases the key, looks it
  // up in kKeys and hands that key's reader a ValueReader over the value. The reader fills one
  // entry, resolving fields through the run where it wants text and taking them as written
  // otherwise, and passes the entry to the builder.
  ValueReader(RunContext& run, std::u16string_view value) : run_(run), fields_(value) {}

  const Fields& fields() const noexcept { return fields_; }
  std::size_t count() const noexcept { return fields_.count(); }
  std::u16string_view raw(std::size_t number) const noexcept { return fields_.field(number); }
  // text resolves a single field; text_rest resolves that field and all after it, commas included,
  // so a caption may contain commas.
  Text text(std::size_t number) const { return run_.resolve(fields_.field(number)); }
  Text text_rest(std::size_t number) const { return run_.resolve(fields_.rest_from(number)); }
  std::int32_t number(std::size_t number) const { return read_integer_or_zero(text(number).view()); }
  // Unlike number, the field is read as written, with no resolving first.
  std::int32_t raw_number(std::size_t number) const noexcept { return read_integer_or_zero(raw(number)); }
  // Four numbers from field `first` on: left, top, width, height.
  Placement placement(std::size_t first) const {
    // For "BUTTON=OK,10,20,75,25,1", placement(2) reads fields 2 to 5 as {10,20,75,25}.
    return {number(first), number(first + 1), number(first + 2), number(first + 3)};
  }
  RunContext& run() const noexcept { return run_; }

 private:
  RunContext& run_;
  Fields fields_;
};

// Only the whole text counts, in any ASCII letter case: "true" and "True" are true, while " true"
// with a blank is not.
bool is_true(const Text& text) { return to_upper_ascii(text.view()) == u"TRUE"; }

// LEFT and TOP: "CENTER" as written centres; anything else is a number.
std::optional<std::int32_t> position(const ValueReader& value) {
  // The raw rest is compared case-sensitively before any resolving, so "center" or a variable
  // holding CENTER is read as a number.
  if (value.fields().rest_from(1) == u"CENTER") return std::nullopt;
  return read_integer_or_zero(value.text_rest(1).view());
}

void read_tab_book(const ValueReader& value, DialogBuilder& builder) {
  // fill is set only when field 6 resolves to exactly "1".
  builder.add_tab_book({value.text(1), value.placement(2), value.text(6) == u"1"});
}

void read_image(const ValueReader& value, DialogBuilder& builder) {
  ImageEntry entry{value.text(1), value.placement(2), {}, 0};
  // Fields 6 and 7 are optional; without them the name stays empty and the number stays 0.
  if (value.count() >= 6) entry.name = value.text(6);
  if (value.count() >= 7) entry.number = value.number(7);
  builder.add_image(entry);
}

void read_radio_group(const ValueReader& value, DialogBuilder& builder) {
  // Items are field 7 alone, so they are split only at "%CRLF%" and cannot contain commas; field 8
  // is the selected index.
  builder.add_radio_group(
      {value.text(1), value.text(2), value.placement(3), split_items(value.raw(7)), value.number(8)});
}

// A sixth field alone is the position; with more, the sixth is passed over and the
// rest after it is the position.
void read_progress_bar(const ValueReader& value, DialogBuilder& builder) {
  ProgressBarEntry entry{value.text(1), value.placement(2), 0};
  // "p,1,2,3,4,50" has six fields and gives position 50; "p,1,2,3,4,x,50" gives 50 from field 7
  // on.
  if (value.count() == 6) entry.position = value.number(6);
  if (value.count() >= 7) entry.position = read_integer_or_zero(value.text_rest(7).view());
  builder.add_progress_bar(entry);
}

void read_button(const ValueReader& value, DialogBuilder& builder) {
  ButtonEntry entry{value.text(1), value.placement(2), value.number(6), {}, {}};
  // A glyph written as empty is skipped before resolving, so the entry's glyph stays empty.
  if (value.count() >= 7 && !value.raw(7).empty()) entry.glyph = value.text(7);
  // The hint is taken raw from field 8 on, commas included.
  if (value.count() >= 8) entry.hint = Text(value.fields().rest_from(8));
  builder.add_button(entry);
}

void read_edit(const ValueReader& value, DialogBuilder& builder) {
  // Fields 2 to 4 are left, top and width, and field 5 is the text; the height is always 0.
  EditEntry entry{value.text(1), {value.number(2), value.number(3), value.number(4), 0}, value.text(5), {}};
  if (value.count() >= 6) {
    // A sixth field that resolves to nothing gives no password character: the edit
    // field then shows what is typed, rather than failing to be built.
    const Text password = value.text_rest(6);
    // Only the first character of the resolved rest is used: "*#" gives '*'.
    if (!password.empty()) entry.password_character = password.view().front();
  }
  builder.add_edit(entry);
}

void read_memo(const ValueReader& value, DialogBuilder& builder) {
  builder.add_memo({value.text(1), value.placement(2), value.text_rest(6)});
}

void read_list_box(const ValueReader& value, DialogBuilder& builder) {
  // For a rest of "a%CRLF%b,TRUE" the items are "a" and "b" and multi-selection is on; the name is
  // kept raw.
  const ListBoxTail tail = split_list_box_tail(value.fields().rest_from(6));
  builder.add_list_box({Text(value.raw(1)), value.placement(2), split_items(tail.items), tail.multi_select});
}

void read_combo_box(const ValueReader& value, DialogBuilder& builder) {
  // The numbers are read from fields as written, and the items run from field 5 to the end, so
  // commas stay inside items.
  const Placement placement{value.raw_number(2), value.raw_number(3), value.raw_number(4), 0};
  builder.add_combo_box({Text(value.raw(1)), placement, split_items(value.fields().rest_from(5))});
}

void read_label(const ValueReader& value, DialogBuilder& builder) {
  LabelEntry entry{value.text(1), value.number(2), value.number(3), false};
  // Transparency holds only when everything from field 4 on resolves to TRUE.
  if (value.count() >= 4) entry.transparent = is_true(value.text_rest(4));
  builder.add_label(entry);
}

void read_check_box(const ValueReader& value, DialogBuilder& builder) {
  // The initial state is kept raw from field 6 on, and checked comes from resolving it once here.
  const Text initial(value.fields().rest_from(6));
  const Placement placement{value.number(3), value.number(4), value.number(5), 0};
  builder.add_check_box({value.text(1), value.text(2), placement, initial, is_true(value.run().resolve(initial))});
}

void read_main_menu(const ValueReader& value, DialogBuilder& builder) {
  MainMenuEntry entry{value.text(1), {}};
  // Each field from 2 on is one item: "Open(3)" gives caption "Open" and number 3, with each part
  // resolved separately.
  for (std::size_t number = 2; number <= value.count(); ++number) {
    const MenuItemText item = split_menu_item(value.raw(number));
    entry.items.push_back(
        {value.run().resolve(item.caption), read_integer_or_zero(value.run().resolve(item.number).view())});
  }
  builder.add_main_menu(entry);
}

void read_file_browse(const ValueReader& value, DialogBuilder& builder) {
  // Without fields 3 and 4 the filter is "All Files|*.*" and the mode is "OPEN"; the start runs
  // from field 5 to the end, so a folder and file name joined by a comma stay together.
  FileBrowseEntry entry{value.text(1), value.text(2), Text(u"All Files|*.*"), Text(u"OPEN"), {}};
  if (value.count() >= 3) entry.filter = Text(value.raw(3));
  if (value.count() >= 4) entry.mode = Text(value.raw(4));
  if (value.count() >= 5) entry.start = Text(value.fields().rest_from(5));
  builder.add_file_browse(entry);
}

using KeyReader = void (*)(const ValueReader&, DialogBuilder&);

struct KeyEntry {
  std::u16string_view key;
  KeyReader read;
};

// Searched in order by exact match with the upper-cased key. The size must equal the number of
// entries, so adding a key means raising it.
const std::array<KeyEntry, 25> kKeys{{
    {u"WIDTH", [](const ValueReader& v, DialogBuilder& b) { b.set_width(v.number(1)); }},
    {u"HEIGHT", [](const ValueReader& v, DialogBuilder& b) { b.set_height(v.number(1)); }},
    {u"LEFT", [](const ValueReader& v, DialogBuilder& b) { b.set_left(position(v)); }},
    {u"TOP", [](const ValueReader& v, DialogBuilder& b) { b.set_top(position(v)); }},
    {u"CAPTION", [](const ValueReader& v, DialogBuilder& b) { b.set_caption(v.text_rest(1)); }},
    {u"FONT", [](const ValueReader& v, DialogBuilder& b) { b.set_font(v.raw(1), v.raw_number(2)); }},
    {u"MIN", [](const ValueReader& v, DialogBuilder& b) {
       // Any nonzero raw number keeps the feature; 0 removes it.
       b.set_feature(FormFeature::kMinimizeButton, v.raw_number(1) != 0);
     }},
    {u"MAX", [](const ValueReader& v, DialogBuilder& b) {
       b.set_feature(FormFeature::kMaximizeButton, v.raw_number(1) != 0);
     }},
    {u"CLOSE", [](const ValueReader& v, DialogBuilder& b) {
       b.set_feature(FormFeature::kSystemMenu, v.raw_number(1) != 0);
     }},
    {u"RESIZE", [](const ValueReader& v, DialogBuilder& b) {
       b.set_feature(FormFeature::kResizableBorder, v.raw_number(1) != 0);
     }},
    {u"DEFAULT", [](const ValueReader& v, DialogBuilder& b) { b.make_default_buttons(v.text_rest(1)); }},
    {u"TABBOOK", read_tab_book},
    {u"TABPAGE", [](const ValueReader& v, DialogBuilder& b) { b.add_tab_page(v.text_rest(1)); }},
    {u"IMAGE", read_image},
    {u"RADIOGROUP", read_radio_group},
    {u"PROGRESSBAR", read_progress_bar},
    {u"BUTTON", read_button},
    {u"EDIT", read_edit},
    {u"MEMO", read_memo},
    {u"LISTBOX", read_list_box},
    {u"COMBOBOX", read_combo_box},
    {u"LABEL", read_label},
    {u"CHECKBOX", read_check_box},
    {u"MAINMENU", read_main_menu},
    {u"FILEBROWSE", read_file_browse},
}};

// The next line of the block, with the lines a block comment hides passed over.
std::optional<std::u16string_view> fetch_block_line(RunContext& run) {
  // At the end of the lines this gives nothing, which ends both block loops with false.
  if (run.next_line >= run.lines.size()) return std::nullopt;
  const std::u16string_view line = run.lines[run.next_line++].view();
  // The opening line is still returned and classified; only the lines it hides are passed over, by
  // moving next_line.
  if (opens_block_comment(line)) run.next_line = skip_block_comment_forward(run.lines, run.next_line);
  return line;
}

enum class LineKind { kEnd, kOtherEnd, kEndTabBook, kDefinition };

LineKind kind_of(std::u16string_view line, std::u16string_view name) {
  // An end line whose name differs even in case does not end this block.
  if (const std::optional<std::u16string_view> end = dialog_end_name(line)) {
    return *end == name ? LineKind::kEnd : LineKind::kOtherEnd;
  }
  // ENDTABBOOK is matched trimmed and in any letter case, unlike the dialog's end line.
  if (to_upper_ascii(trim(line)) == u"ENDTABBOOK") return LineKind::kEndTabBook;
  return LineKind::kDefinition;
}

}  // namespace

std::vector<Text> split_items(std::u16string_view items) {
  std::vector<Text> result;
  // Any non-empty input yields at least one item: "a%CRLF%" gives "a" and an empty item.
  if (items.empty()) return result;
  static constexpr std::u16string_view kSeparator = u"%CRLF%";
  std::size_t start = 0;
  for (std::size_t i = 0; i + kSeparator.size() <= items.size();) {
    if (equals_ignoring_ascii_case(items.substr(i, kSeparator.size()), kSeparator)) {
      result.emplace_back(items.substr(start, i - start));
      // Jumping past the whole separator means "x%crlf%y" splits into just "x" and "y".
      i += kSeparator.size();
      start = i;
    } else {
      ++i;
    }
  }
  result.emplace_back(items.substr(start));
  return result;
}

ListBoxTail split_list_box_tail(std::u16string_view rest) noexcept {
  for (const std::u16string_view flag : {std::u16string_view(u",TRUE"), std::u16string_view(u",FALSE")}) {
    if (rest.size() >= flag.size() && equals_ignoring_ascii_case(rest.substr(rest.size() - flag.size()), flag)) {
      // The flag is taken from which suffix matched, so ",true" also turns multi-selection on.
      return {rest.substr(0, rest.size() - flag.size()), flag == u",TRUE"};
    }
  }
  return {rest, false};
}

MenuItemText split_menu_item(std::u16string_view field) noexcept {
  const std::size_t open = field.find(u'(');
  if (open == std::u16string_view::npos) return {field, {}};
  std::u16string_view number = field.substr(open + 1);
  // The last character is dropped whatever it is: "Save(4)" gives "4", and "Save(4" gives an empty
  // number.
  if (!number.empty()) number.remove_suffix(1);
  return {field.substr(0, open), number};
}

void read_definition_line(RunContext& run, std::u16string_view line, DialogBuilder& builder) {
  const std::size_t equals = line.find(u'=');
  // Lines without "=" do nothing, as do keys missing from kKeys.
  if (equals == std::u16string_view::npos) return;
  const std::u16string key = to_upper_ascii(trim_left(line.substr(0, equals)));
  for (const KeyEntry& entry : kKeys) {
    if (entry.key == key) {
      // The value is everything after the first "=", so "CAPTION=a=b" gives the caption "a=b".
      entry.read(ValueReader(run, line.substr(equals + 1)), builder);
      return;
    }
  }
}

bool read_dialog_block(RunContext& run, std::u16string_view name, DialogBuilder& builder) {
  while (const std::optional<std::u16string_view> line = fetch_block_line(run)) {
    switch (kind_of(*line, name)) {
      case LineKind::kEnd: return true;
      // End lines of other dialogs are passed over rather than read as definitions.
      case LineKind::kOtherEnd: break;
      case LineKind::kEndTabBook: builder.end_tab_book(); break;
      case LineKind::kDefinition: read_definition_line(run, *line, builder); break;
    }
  }
  return false;
}

bool skip_dialog_block(RunContext& run, std::u16string_view name) {
  while (const std::optional<std::u16string_view> line = fetch_block_line(run)) {
    // Only this dialog's end line matters here; ENDTABBOOK and definitions are passed over unread.
    if (kind_of(*line, name) == LineKind::kEnd) return true;
  }
  return false;
}

}  // namespace dorovev::dialogs
