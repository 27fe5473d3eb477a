// The dialog definition reader: which lines end a block, how keys are recognised and how
// each key's fields are read, seen through a builder that writes down every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dialog_definition.h"
#include "engine/run_context.h"
#include "tests/support/fake_platform.h"
#include "values/variable_table.h"

namespace dorovev {
namespace {

using namespace dialogs;
using testing::FakePlatform;
using testing::make_lines;
using testing::u16;

// Each unit below 0x80 becomes its char, and any other unit becomes '?'. This keeps the recorded
// call lines plain ASCII.
std::string utf8(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::string text(const Text& t) { return utf8(t.view()); }

// A placement is written as left, top, width and height, separated by spaces.
std::string placement(const Placement& p) {
  return std::to_string(p.left) + " " + std::to_string(p.top) + " " + std::to_string(p.width) + " " +
         std::to_string(p.height);
}

// Items are shown as [a|b]. An empty list gives "[]", while a list of one empty item also gives
// "[]".
std::string items(const std::vector<Text>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "|" : "") + text(list[i]);
  return out + "]";
}

// An empty optional is shown as "center", which is how Left=CENTER appears in the expected calls.
std::string optional_number(std::optional<std::int32_t> value) {
  return value ? std::to_string(*value) : std::string("center");
}

// Every call as one line of text, in order.
class RecordingBuilder : public DialogBuilder {
 public:
  // Each builder call is appended here as one line, in the order it is made, so tests compare both
  // the calls and their order.
  std::vector<std::string> calls;

  void set_width(std::int32_t width) override { calls.push_back("width " + std::to_string(width)); }
  void set_height(std::int32_t height) override { calls.push_back("height " + std::to_string(height)); }
  void set_left(std::optional<std::int32_t> left) override { calls.push_back("left " + optional_number(left)); }
  void set_top(std::optional<std::int32_t> top) override { calls.push_back("top " + optional_number(top)); }
  void set_caption(const Text& caption) override { calls.push_back("caption " + text(caption)); }
  void set_font(std::u16string_view face, std::int32_t size) override {
    calls.push_back("font " + utf8(face) + " " + std::to_string(size));
  }
  // The feature is written as its enum number; the cases show Min as 0, Max as 1, Close as 2 and
  // Resize as 3.
  void set_feature(FormFeature feature, bool present) override {
    calls.push_back("feature " + std::to_string(static_cast<int>(feature)) + (present ? " on" : " off"));
  }
  void make_default_buttons(const Text& caption) override { calls.push_back("default " + text(caption)); }
  void add_tab_book(const TabBookEntry& e) override {
    calls.push_back("tabbook " + text(e.name) + " " + placement(e.placement) + (e.fill ? " fill" : ""));
  }
  void add_tab_page(const Text& caption) override { calls.push_back("tabpage " + text(caption)); }
  void end_tab_book() override { calls.push_back("endtabbook"); }
  void add_image(const ImageEntry& e) override {
    calls.push_back("image " + text(e.source) + " " + placement(e.placement) + " name=" + text(e.name) +
                    " number=" + std::to_string(e.number));
  }
  void add_radio_group(const RadioGroupEntry& e) override {
    calls.push_back("radio " + text(e.name) + " " + text(e.caption) + " " + placement(e.placement) + " " +
                    items(e.items) + " " + std::to_string(e.index));
  }
  void add_progress_bar(const ProgressBarEntry& e) override {
    calls.push_back("progress " + text(e.name) + " " + placement(e.placement) + " " + std::to_string(e.position));
  }
  void add_button(const ButtonEntry& e) override {
    calls.push_back("button " + text(e.caption) + " " + placement(e.placement) + " " + std::to_string(e.number) +
                    " glyph=" + text(e.glyph) + " hint=" + text(e.hint));
  }
  // The password character, when set, is written as a single character; when absent it is written
  // as "none".
  void add_edit(const EditEntry& e) override {
    calls.push_back("edit " + text(e.name) + " " + placement(e.placement) + " " + text(e.text) + " password=" +
                    (e.password_character ? utf8(std::u16string(1, *e.password_character)) : "none"));
  }
  void add_memo(const MemoEntry& e) override {
    calls.push_back("memo " + text(e.name) + " " + placement(e.placement) + " " + text(e.text));
  }
  void add_list_box(const ListBoxEntry& e) override {
    calls.push_back("listbox " + text(e.name) + " " + placement(e.placement) + " " + items(e.items) +
                    (e.multi_select ? " multi" : " single"));
  }
  void add_combo_box(const ComboBoxEntry& e) override {
    calls.push_back("combo " + text(e.name) + " " + placement(e.placement) + " " + items(e.items));
  }
  void add_label(const LabelEntry& e) override {
    calls.push_back("label " + text(e.caption) + " " + std::to_string(e.left) + " " + std::to_string(e.top) +
                    (e.transparent ? " transparent" : " opaque"));
  }
  void add_check_box(const CheckBoxEntry& e) override {
    calls.push_back("check " + text(e.name) + " " + text(e.caption) + " " + placement(e.placement) + " " +
                    text(e.initial_state) + (e.checked ? " ticked" : " clear"));
  }
  void add_main_menu(const MainMenuEntry& e) override {
    std::string call = "menu " + text(e.caption);
    for (const MenuItemEntry& item : e.items) call += " [" + text(item.caption) + "=" + std::to_string(item.number) + "]";
    calls.push_back(call);
  }
  void add_file_browse(const FileBrowseEntry& e) override {
    calls.push_back("browse " + text(e.button_caption) + " " + text(e.edit_name) + " filter=" + text(e.filter) +
                    " mode=" + text(e.mode) + " start=" + text(e.start));
  }
};

// The fixture's variables give known values to resolve: w becomes 250, who becomes Ann and yes
// becomes true.
class DialogDefinitionTest : public ::testing::Test {
 protected:
  DialogDefinitionTest() {
    AssignVariable(run.variables, u"w", Text(u"250"));
    AssignVariable(run.variables, u"who", Text(u"Ann"));
    AssignVariable(run.variables, u"yes", Text(u"true"));
  }

  // One definition line's calls.
  std::vector<std::string> read_line(const char* line) {
    // A fresh builder per line keeps the calls of one line apart from those of another.
    RecordingBuilder builder;
    read_definition_line(run, u16(line), builder);
    return builder.calls;
  }

  // platform and process are declared before run, which is built from both, so they exist when run
  // is constructed.
  FakePlatform platform;
  ProcessState process;
  RunContext run{platform, process};
};

// Numbers that do not read as numbers become 0, as in "Height=x". CENTER matches only in upper
// case. The Edit, ComboBox and CheckBox cases report height 0. An Edit password is the first
// character of its resolved field, so "%who%" gives 'A'. A Label is transparent only when its
// fourth field resolves to "true". In "Save (as)(%w%)", "Save " is the text before the first "(",
// and the text after it, once its last character is dropped, is not a number, so it reads as 0.
TEST_F(DialogDefinitionTest, EachKeyReadsItsFieldsByItsOwnRules) {
  struct Case {
    const char* line;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // Keys: leading blanks go, any letter case; blanks before "=" stay part of the key.
      {"  width=%w%", {"width 250"}},
      {"WIDTH =5", {}},
      {"Nonsense=1", {}},
      {"no equals sign", {}},
      {"Height=x", {"height 0"}},
      {"Left=CENTER", {"left center"}},
      {"Left=center", {"left 0"}},
      {"Top=12", {"top 12"}},
      {"Caption=Hello %who%, welcome", {"caption Hello Ann, welcome"}},
      // FONT and the border keys are read as written: no variable is looked at.
      {"Font=%who%,%w%", {"font %who% 0"}},
      {"Font=Arial,12", {"font Arial 12"}},
      {"Min=0", {"feature 0 off"}},
      {"Max=1", {"feature 1 on"}},
      {"Close=0", {"feature 2 off"}},
      {"Resize=0", {"feature 3 off"}},
      {"Default=&OK", {"default &OK"}},
      {"TabBook=Book,1,2,%w%,4,1", {"tabbook Book 1 2 250 4 fill"}},
      {"TabBook=Book,1,2,3,4", {"tabbook Book 1 2 3 4"}},
      {"TabPage=Page %who%", {"tabpage Page Ann"}},
      {"Image=logo,1,2,3,4", {"image logo 1 2 3 4 name= number=0"}},
      {"Image=logo,1,2,3,4,Pic%who%,7", {"image logo 1 2 3 4 name=PicAnn number=7"}},
      {"RadioGroup=Size,Pick %who%,1,2,3,4,Small%crlf%%who%,1",
       {"radio Size Pick Ann 1 2 3 4 [Small|%who%] 1"}},
      // PROGRESSBAR: a sixth field alone is the position; with more, the rest after the sixth.
      {"ProgressBar=Bar,1,2,3,4", {"progress Bar 1 2 3 4 0"}},
      {"ProgressBar=Bar,1,2,3,4,40", {"progress Bar 1 2 3 4 40"}},
      {"ProgressBar=Bar,1,2,3,4,40,60", {"progress Bar 1 2 3 4 60"}},
      {"ProgressBar=Bar,1,2,3,4,40,60,70", {"progress Bar 1 2 3 4 0"}},
      {"Button=OK,1,2,3,4,5", {"button OK 1 2 3 4 5 glyph= hint="}},
      {"Button=OK %who%,1,2,3,4,5,pic%who%.bmp,Press %who%, now",
       {"button OK Ann 1 2 3 4 5 glyph=picAnn.bmp hint=Press %who%, now"}},
      {"Button=OK,1,2,3,4,5,,tip", {"button OK 1 2 3 4 5 glyph= hint=tip"}},
      {"Edit=Name,1,2,3,%who%", {"edit Name 1 2 3 0 Ann password=none"}},
      {"Edit=Secret,1,2,3,,*", {"edit Secret 1 2 3 0  password=*"}},
      {"Edit=Secret,1,2,3,,%who%,x", {"edit Secret 1 2 3 0  password=A"}},
      // A password field that resolves to nothing leaves an ordinary edit field.
      {"Edit=Secret,1,2,3,x,", {"edit Secret 1 2 3 0 x password=none"}},
      {"Memo=Notes,1,2,3,4,one, two %who%", {"memo Notes 1 2 3 4 one, two Ann"}},
      // LISTBOX: the name and items as written; a last ",TRUE"/",FALSE" is the flag.
      {"ListBox=%who%,1,2,3,4,a%CRLF%b,TRUE", {"listbox %who% 1 2 3 4 [a|b] multi"}},
      {"ListBox=L,1,2,3,4,a%crlf%b,false", {"listbox L 1 2 3 4 [a|b] single"}},
      {"ListBox=L,1,2,3,4,a,b%CrLf%c,True", {"listbox L 1 2 3 4 [a,b|c] multi"}},
      {"ListBox=L,1,2,3,4,a,TRUEX", {"listbox L 1 2 3 4 [a,TRUEX] single"}},
      {"ListBox=L,1,2,3,4,TRUE", {"listbox L 1 2 3 4 [TRUE] single"}},
      {"ListBox=L,1,2,3,4,", {"listbox L 1 2 3 4 [] single"}},
      // COMBOBOX: numbers as written, the items are the rest of the line.
      {"ComboBox=C,1,%w%,3,x,y%CRLF%z", {"combo C 1 0 3 0 [x,y|z]"}},
      {"Label=Hi %who%,1,2", {"label Hi Ann 1 2 opaque"}},
      {"Label=Hi,1,2,%yes%", {"label Hi 1 2 transparent"}},
      {"Label=Hi,1,2,yes", {"label Hi 1 2 opaque"}},
      {"CheckBox=Ok,Agree %who%,1,2,3,%yes%", {"check Ok Agree Ann 1 2 3 0 %yes% ticked"}},
      {"CheckBox=Ok,Agree,1,2,3,False", {"check Ok Agree 1 2 3 0 False clear"}},
      {"CheckBox=Ok,Agree,1,2,3", {"check Ok Agree 1 2 3 0  clear"}},
      // MAINMENU: each item splits at its first "("; the last character is dropped.
      {"MainMenu=&File,&Open(3),Save (as)(%w%),Quit", {"menu &File [&Open=3] [Save =0] [Quit=0]"}},
      {"MainMenu=%who%,A(1),B(x)", {"menu Ann [A=1] [B=0]"}},
      {"FileBrowse=Browse,Path", {"browse Browse Path filter=All Files|*.* mode=OPEN start="}},
      {"FileBrowse=Browse,Path,Text|*.txt,save,C:\\%who%,a.txt",
       {"browse Browse Path filter=Text|*.txt mode=save start=C:\\%who%,a.txt"}},
  };
  // Each line is read on its own builder, and an empty list of calls means the line was ignored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(read_line(c.line), c.calls);
  }
}

// Fields are counted from 1, and a number past the last field gives an empty field. rest_from(n)
// returns the text after field n, starting with its comma, or nothing past the end. An empty text
// still holds one field.
TEST(DialogFieldsTest, FieldsCountFromOneAndTheRestKeepsItsCommas) {
  const Fields fields(u"a,,b c,d");
  EXPECT_EQ(fields.count(), 4u);
  EXPECT_EQ(fields.field(1), u"a");
  EXPECT_EQ(fields.field(2), u"");
  EXPECT_EQ(fields.field(3), u"b c");
  EXPECT_EQ(fields.field(5), u"");
  EXPECT_EQ(fields.rest_from(2), u",b c,d");
  EXPECT_EQ(fields.rest_from(5), u"");
  EXPECT_EQ(Fields(u"").count(), 1u);
}

// The separator is "%CRLF%" in any letter case; "%CRLF" without its closing '%' is kept as text.
// An empty field gives no items, while two separators alone give three empty items.
TEST(DialogFieldsTest, ItemsSplitAtTheSeparatorInAnyCase) {
  struct Case {
    const char* field;
    const char* items;
  };
  const Case cases[] = {
      {"", "[]"},        {"a", "[a]"},          {"a%CRLF%", "[a|]"},      {"%crlf%b", "[|b]"},
      {"a%CrLf%b", "[a|b]"}, {"a%CRLF", "[a%CRLF]"}, {"%CRLF%%CRLF%", "[||]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(items(split_items(u16(c.field))), c.items);
  }
}

// run.next_line names the Dialog> line, and the reader starts scanning on the line after it.
class DialogBlockTest : public DialogDefinitionTest {
 protected:
  // Runs the reader on a script whose line 1 is the Dialog> line.
  bool read(std::initializer_list<const char*> script, const char* name = "Dlg1") {
    run.lines = make_lines(script);
    run.next_line = 1;
    return read_dialog_block(run, u16(name), builder);
  }

  RecordingBuilder builder;
};

TEST_F(DialogBlockTest, TheBlockEndsAtTheEndLineOfItsOwnName) {
  EXPECT_TRUE(read({"Dialog>Dlg1", "  Caption=One", "EndDialog>Other", "EndDialog>Dlg1", "Width=5"}));
  EXPECT_EQ(builder.calls, std::vector<std::string>{"caption One"});
  EXPECT_EQ(run.next_line, 4u);
}

// The block name in an end line must match exactly, with no trailing blank. With no match, reading
// runs to the end of the script and returns false, leaving next_line on the last line, 5.
TEST_F(DialogBlockTest, AnEndLineInAnotherLetterCaseNeverEndsTheBlock) {
  EXPECT_FALSE(read({"Dialog>Dlg1", "Width=5", "EndDialog>DLG1", "enddialog>Dlg1 ", "Height=7"}));
  EXPECT_EQ(builder.calls, (std::vector<std::string>{"width 5", "height 7"}));
  EXPECT_EQ(run.next_line, 5u);
}

TEST_F(DialogBlockTest, EndLinesAreReadInAnyCaseAndWithLeadingBlanks) {
  EXPECT_TRUE(read({"Dialog>Dlg1", "   ENDDIALOG>Dlg1", "Width=5"}));
  EXPECT_TRUE(builder.calls.empty());
}

TEST_F(DialogBlockTest, BlockCommentsHideTheirLinesAndEndTabBookClosesTheBook) {
  EXPECT_TRUE(read({"Dialog>Dlg1", "TabBook=B,0,0,9,9", "TabPage=P", "/* Width=1", "EndDialog>Dlg1", "Width=2 */",
                    " endtabbook ", "Height=3", "EndDialog>Dlg1"}));
  EXPECT_EQ(builder.calls, (std::vector<std::string>{"tabbook B 0 0 9 9", "tabpage P", "endtabbook", "height 3"}));
  EXPECT_EQ(run.next_line, 9u);
}

TEST_F(DialogBlockTest, AnUnclosedBlockCommentHidesTheEndLine) {
  EXPECT_FALSE(read({"Dialog>Dlg1", "/* open", "EndDialog>Dlg1", "Width=1"}));
  EXPECT_TRUE(builder.calls.empty());
}

TEST_F(DialogBlockTest, SkippingFindsTheSameEndWithoutBuilding) {
  run.lines = make_lines({"Dialog>Dlg1", "Width=1", "EndDialog>Dlg1", "Let>x=1"});
  run.next_line = 2;
  EXPECT_TRUE(skip_dialog_block(run, u"Dlg1"));
  EXPECT_EQ(run.next_line, 3u);
  run.next_line = 3;
  EXPECT_FALSE(skip_dialog_block(run, u"Dlg1"));
  EXPECT_EQ(run.next_line, 4u);
}

}  // namespace
}  // namespace dorovev
