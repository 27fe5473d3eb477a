// Reducing command names to their dispatch codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/command_code.h"
#include "engine/command_rows.h"
#include "engine/long_name_rules.h"
#include "tests/support/fake_platform.h"
#include "values/ascii.h"

namespace dorovev {
namespace {

using testing::u16;

// One test row: a script line and the dispatch code expected once its leading blanks are trimmed
// and its command name is reduced.
struct CodeCase {
  const char* line;
  const char* code;
};

class CommandCodeTest : public ::testing::TestWithParam<CodeCase> {};

// Each row runs in its own test, and the raw line is streamed on failure so that rows with the
// same expected code can be told apart.
TEST_P(CommandCodeTest, ReducesTheNameToItsCode) {
  const std::u16string line = u16(GetParam().line);
  // trim_left runs before command_code_of, so leading blanks never take part in the code. The
  // cases never give command_code_of a line with leading blanks of its own.
  EXPECT_EQ(command_code_of(trim_left(line)).text(), u16(GetParam().code)) << GetParam().line;
}

// The codes are taken as written, so "If>x=1" keeps its '>' and gives "IF>". A name shorter than
// three characters, such as "If", gives a shorter code, and an empty line gives an empty code.
// "WaitWindowOpen Notepad" gives "WAI": a whole-name rule only matches when the name ends where
// the rule's name does.
INSTANTIATE_TEST_SUITE_P(
    Names, CommandCodeTest,
    ::testing::Values(
        // A name that matches no rule keeps its first three letters, upper-cased.
        CodeCase{"Let>x=1", "LET"}, CodeCase{"let>x = 1  ", "LET"}, CodeCase{"Add>x,1", "ADD"},
        CodeCase{"Let x=1", "LET"}, CodeCase{"If>x=1", "IF>"}, CodeCase{"If", "IF"}, CodeCase{"", ""},
        CodeCase{"VBSTART", "VBS"}, CodeCase{"//comment", "//C"},
        // Whole-name rules compare the whole name, prefix rules only their letters.
        CodeCase{"WaitWindowOpen>Notepad*", "WWO"}, CodeCase{"WAITWINDOWOPEN2>x", "WAI"},
        CodeCase{"Wait>1", "WAI"}, CodeCase{"WaitWindowOpen Notepad", "WAI"},
        CodeCase{"WaitWindowClosed>x", "WWC"}, CodeCase{"WaitReady>0", "WRD"},
        CodeCase{"WaitClipboardChanged>", "WCB"}, CodeCase{"waitscreenimage>a.bmp", "WSI"},
        CodeCase{"WaitScreenText>", "WST"}, CodeCase{"WaitKeyDown>F1", "WKD"},
        // The longest matching name decides.
        CodeCase{"GetWindowText>x", "GWT"}, CodeCase{"GetWindowTextEx>x", "GWE"},
        CodeCase{"GetWindowList>x", "GWL"}, CodeCase{"GetWindowSize>x", "GWS"},
        CodeCase{"GetCheckBox>x", "CBX"}, CodeCase{"GetDate>d", "GDT"}, CodeCase{"Getx>d", "GET"},
        CodeCase{"LibFunc>a", "LIB"}, CodeCase{"LibFuncW>a", "LIW"}, CodeCase{"LibLoad>a", "LLD"},
        CodeCase{"MessageModal>hi", "MDL"}, CodeCase{"Message>hi", "MSG"},
        CodeCase{"SetDialogObjectFocus>a", "DSF"}, CodeCase{"SetEnvVar>a", "SEV"},
        CodeCase{"CapsOff", "COF"}, CodeCase{"CapsOn", "CAP"}, CodeCase{"NumOff", "NOF"},
        CodeCase{"ScreenCapture>a", "SCP"}, CodeCase{"ScrollOff", "SOF"},
        CodeCase{"IfFileExists>a", "IFE"}, CodeCase{"IfFileChanged>a", "IFC"},
        CodeCase{"IfFileExistsNow>a", "IFF"}, CodeCase{"IfWindowOpen>a", "IFW"},
        CodeCase{"MoveWindow>a", "MVW"}, CodeCase{"MoveFile>a", "MOV"},
        CodeCase{"CloseDialog>d", "CDG"}, CodeCase{"ResetDialogAction>d", "RDA"},
        CodeCase{"RegistryDelVal>x", "RDV"}, CodeCase{"FileDate>x", "FDT"},
        CodeCase{"ReadFile>x", "RFL"}, CodeCase{"ReadLn>x", "RLN"}, CodeCase{"DayOfWeek>x", "DOW"},
        CodeCase{"DDEPoke>x", "DPK"}, CodeCase{"FindImagePos>x", "FIP"}, CodeCase{"FindWindow>x", "FIN"},
        CodeCase{"TelnetClose>x", "TNQ"}, CodeCase{"DBClose>x", "DBX"}, CodeCase{"DBQuery>x", "DBQ"},
        CodeCase{"FTPGetDirList>x", "FGD"}, CodeCase{"MouseMoveRel>1,1", "MMR"},
        CodeCase{"MouseOver>1", "MVR"}, CodeCase{"MouseMove>1,1", "MOU"},
        // Every name of three groups maps to one code.
        CodeCase{"WriteLn>f,r,t", "WLN"}, CodeCase{"Writexyz>f", "WLN"}, CodeCase{"wri", "WLN"},
        CodeCase{"ShutDownWindows>1", "SDW"}, CodeCase{"CompareBitmaps>a", "CPB"}));

// A CommandCode holds up to three characters and compares by both content and length. So "IF" and
// "IF>" differ even though one is a prefix of the other.
TEST(CommandCode, PacksTextAndCompares) {
  using namespace codes;
  EXPECT_EQ(u"WWO"_code, CommandCode(u"WWO"));
  EXPECT_FALSE(u"WWO"_code == u"WWC"_code);
  EXPECT_FALSE(u"IF"_code == u"IF>"_code);
  EXPECT_EQ(CommandCode(u"ab").text(), u"ab");
  // A default-constructed code holds no characters, the same as the code of an empty line above.
  EXPECT_EQ(CommandCode().size(), 0u);
}

// The command table and the rules derived from it agree: every long name and every
// command name of a row reaches that row's code (or that of another row of the same name,
// as SelectMenu and ToolBar serve two codes each).
TEST(CommandRows, NamesReachTheirCodes) {
  // This walks every row of the table, checking first the row's long-name rule and then its short
  // name.
  for (const CommandRow& row : kCommandRows) {
    const std::u16string code = row.code.text();
    // Each UTF-16 unit is cut to a char, which reads correctly in the trace for codes made of
    // ASCII letters.
    SCOPED_TRACE(std::string(code.begin(), code.end()));
    // For kEveryName rows any text after the long name still reaches the code; "Writexyz>f" and
    // "wri" both give "WLN" above.
    if (row.test == NameTest::kEveryName) {
      EXPECT_EQ(command_code_of(std::u16string(row.long_name) + u"anything>x"), row.code);
    } else if (row.test != NameTest::kNone) {
      EXPECT_EQ(command_code_of(std::u16string(row.long_name) + u">x"), row.code);
    }
    // Rows without a short name have nothing more to check, and the row coded "IF>" is left out of
    // the short-name check.
    if (row.name.empty() || row.code == CommandCode(u"IF>")) continue;
    const CommandCode reached = command_code_of(std::u16string(row.name) + u">x");
    // The reached code need not be this row's own. The check passes if any row carries the reached
    // code under the same name, which lets one name serve two codes.
    const bool same_name_row = std::any_of(std::begin(kCommandRows), std::end(kCommandRows), [&](const CommandRow& other) {
      return other.code == reached && other.name == row.name;
    });
    EXPECT_TRUE(same_name_row) << "the name leads to another command";
  }
}

// Each layout letter is one field's role, taken in order. "v..." repeats its role for every
// remaining field. A single-letter layout such as "l" keeps the whole text with its commas, and
// the last field takes whatever is left. Missing fields come back empty, and an empty layout gives
// no fields at all. An upper-case 'V' keeps its commas, but its field is reported with the role
// 'v'.
TEST(CommandRows, LayoutsCutFieldsAtCommasAndOneFieldKeepsTheRest) {
  struct Case {
    std::u16string_view layout;
    std::u16string_view parameters;
    std::u16string_view expected;  // role:text fields, joined with |
  };
  // Tracing "v,V,v,w" on "1,a,b,c,5,found": "1" is cut from the front, then "found" and "5" from
  // the end, leaving "a,b,c" for V. With only "1,text", V takes "text" and the fields after it
  // stay empty.
  const Case cases[] = {
      {u"v,j,j", u"Notepad*,Found,Missing,More", u"v:Notepad*|j:Found|j:Missing,More"},
      {u"v,j,j", u"Notepad*", u"v:Notepad*|j:|j:"},
      {u"v,j,j", u"Notepad*,", u"v:Notepad*|j:|j:"},
      {u"s,v...", u"Sub,1,,3", u"s:Sub|v:1|v:|v:3"},
      {u"l", u"a,b", u"l:a,b"},
      {u"", u"anything", u""},
      {u"v", u"", u"v:"},
      // A value that keeps its commas: the fields after it are cut from the end.
      {u"V,w", u"Len(\"a,b\"),result", u"v:Len(\"a,b\")|w:result"},
      {u"v,V,v,w", u"1,a,b,c,5,found", u"v:1|v:a,b,c|v:5|w:found"},
      {u"v,V,v,w", u"1,text", u"v:1|v:text|v:|w:"},
      {u"v,v,v,V", u"Title,Edit,1,a,b", u"v:Title|v:Edit|v:1|v:a,b"},
  };
  for (const Case& c : cases) {
    std::u16string got;
    // This joins role and text of each field as role:text, with '|' between fields, matching the
    // expected strings.
    for (const CommandField& field : cut_fields(c.layout, c.parameters)) {
      if (!got.empty()) got += u'|';
      got += field.role;
      got += u':';
      got += field.text;
    }
    EXPECT_EQ(got, c.expected) << std::string(c.parameters.begin(), c.parameters.end());
  }
}

}  // namespace
}  // namespace dorovev
