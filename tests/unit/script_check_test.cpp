// The static check: small scripts and the findings each must produce, and the project's
// own scripts, which must check clean.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/known_names.h"
#include "engine/script_check.h"
#include "tests/support/fake_platform.h"

namespace dorovev {
namespace {

using testing::FakePlatform;
using testing::u16;

// Not real UTF-8: each UTF-16 unit below 0x80 becomes its byte and any other unit a single '?', so
// a surrogate pair gives two; enough for comparing ASCII findings.
std::string utf8_of(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// The findings of a script held in memory as "s.scp", as the text form prints them.
std::string check(std::string_view script, FakePlatform& platform, const CheckOptions& options = {}) {
  // The script becomes the fake's file s.scp and is read through the platform as any script is; a
  // file the check cannot read gives no findings at all, shown here as unreadable.
  platform.files[u"s.scp"] = std::string(script);
  const auto findings = check_script_file(u"s.scp", platform, options);
  return findings ? utf8_of(findings_as_text(*findings)) : "unreadable";
}

// The platform holds only s.scp, so any Include> in the script finds no file.
std::string check(std::string_view script) {
  FakePlatform platform;
  return check(script, platform);
}

// One script and its expected findings; an empty findings text means the script must check clean.
struct Case {
  const char* name;
  const char* script;
  const char* findings;  // the text form, one finding per line
};

// Each error is reported at the line that has it, in line order; a line the check cannot judge,
// such as Include>%SCRIPT_DIR%\x.scp, gives nothing.
TEST(ScriptCheck, FindsEveryKindOfError) {
  // Names match exactly: If>x=1,done with a trailing blank seeks label "done ", VBEND with a
  // trailing blank closes nothing, EndDialog>Dialog2 does not end Dialog1, and END>Other does not
  // end SRT>Tell. Errors and warnings mix, as in the Gosub case where the uncalled Other also
  // warns.
  const Case cases[] = {
      {"unknown command", "Let>x=1\nFoo>bar\nx=5\nWaitWindowOpen2>x\n",
       "s.scp:2: error: unknown command \"Foo\": the line would be ignored\n"
       "s.scp:3: error: unknown command \"x=5\": the line would be ignored\n"},
      {"long names reach their codes", "GetWindowTextEx>a,b\nmovewindow>a,1,2\nWriteAnything>f,t\nIfFoo>x\n",
       "s.scp:4: error: unknown command \"IfFoo\": the line would be ignored\n"},
      {"goto to no label", "Goto>start\nLabel>begin\n",
       "s.scp:1: error: Goto> jumps to label \"start\", which no line defines\n"},
      {"gosub to no subroutine", "Gosub>Tell,Hello\nSRT>Other\nEND>Other\n",
       "s.scp:1: error: Gosub> calls subroutine \"Tell\", which no SRT> line defines\n"
       "s.scp:2: warning: subroutine \"Other\" is never called\n"},
      {"if label that is neither label nor subroutine", "Let>x=1\nIf>x=1,nowhere\nIf>x=1,sub\nSRT>sub\nEND>sub\n",
       "s.scp:2: error: If> jumps to \"nowhere\", which is neither a label nor a subroutine\n"},
      {"one-line tests name their labels", "IfFileExists>c:\\a.txt,yes,no\nLabel>yes\n",
       "s.scp:1: error: IfFileExists> jumps to \"no\", which is neither a label nor a subroutine\n"},
      {"if label compares exactly", "Let>x=1\nIf>x=1,done \nLabel>done\n",
       "s.scp:2: error: If> jumps to \"done \", which is neither a label nor a subroutine\n"},
      {"if without endif", "Let>x=1\nIf>x=1\nLet>y=2\n", "s.scp:2: error: If> opens a block that no EndIf closes\n"},
      {"else and endif without if", "Else\nLet>x=1\nEndIf\n",
       "s.scp:1: error: Else without an If> block before it\n"
       "s.scp:3: error: EndIf without an If> block before it\n"},
      {"one-line test without labels opens a block", "IfWindowOpen>Notepad*\nLet>x=1\n",
       "s.scp:1: error: IfWindowOpen> opens a block that no EndIf closes\n"},
      {"repeat without until", "Let>k=0\nRepeat>k\nAdd>k,1\nUntil>j=5\n",
       "s.scp:2: error: Repeat>k without its Until>k\n"
       "s.scp:4: error: Until>j without a Repeat>j before it\n"},
      {"until before its repeat", "Let>k=0\nUntil>k,5\nRepeat>k\n",
       "s.scp:2: error: Until>k without a Repeat>k before it\n"
       "s.scp:3: error: Repeat>k without its Until>k\n"},
      {"subroutine without end", "Gosub>Tell\nExit>0\nSRT>Tell\nLet>x=1\nEND>Other\n",
       "s.scp:3: error: SRT>Tell without its END>Tell\n"},
      {"dialog without its end", "Dialog>Dialog1\nCaption=Hello\nEndDialog>Dialog2\nShow>Dialog1\n",
       "s.scp:1: error: Dialog>Dialog1 without its EndDialog>: the block takes the rest of the script\n"},
      {"vbstart without vbend", "VBSTART\nFunction f()\nEnd Function\nVBEND \n",
       "s.scp:1: error: VBSTART without VBEND: the VBScript block takes the rest of the script\n"},
      {"block comment never closed", "Let>x=1\n/* note\nFoo>bar\n",
       "s.scp:2: error: block comment is never closed: it hides the rest of the script\n"},
      {"block comment on the last line", "Let>x=1\n/* note\n",
       "s.scp:2: error: block comment is never closed: it hides the rest of the script\n"},
      {"expressions that do not parse", "Let>x={1+}\nIf>{(%x% > 1},done\nLet>y={Copy(\"abc\",1,2)}\nLabel>done\n",
       "s.scp:1: error: expression {1+} does not parse: Unexpected end of factor\n"
       "s.scp:2: error: expression {(%x% > 1} does not parse: ) expected\n"},
      {"braced fields and If right sides", "Let>a=1\nMessage>{1 +* 2}\nIf>a={2 ++},x\nLabel>x\n",
       "s.scp:2: error: expression {1 +* 2} does not parse: opMult not allowed here\n"
       "s.scp:3: error: expression {2 ++} does not parse: Unexpected end of factor\n"},
      // The check reads the condition as the run does: the `=` is the operator, so the
      // right side is the braced expression.
      // Every field that names a subroutine is checked, the handler of an event too.
      {"event handler that no line defines", "OnEvent>WINDOW_OPEN,Notepad*,0,Missing\n",
       "s.scp:1: error: OnEvent> calls subroutine \"Missing\", which no SRT> line defines\n"},
      {"If right side after an =, with < before it", "Let>a=1\nIf>a<b={1+},x\nLabel>x\n",
       "s.scp:2: error: expression {1+} does not parse: Unexpected end of factor\n"},
      {"include that does not exist", "Include>c:\\parts\\missing.scp\nInclude>%SCRIPT_DIR%\\x.scp\n",
       "s.scp:1: error: include file \"c:\\parts\\missing.scp\" does not exist\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.script), c.findings) << c.name;
}

// A variable read with no assignment is warned once, at its first read; names the runtime defines,
// such as TEMP_DIR and WF_TYPE, count as assigned, and a lone % as in 100% reads no variable.
TEST(ScriptCheck, FindsEveryKindOfWarning) {
  // Result names widen what counts as assigned: GetDate>today covers %TODAY%, Separate> adds
  // parts_count and numbered parts, a Gosub> argument gives Tell_var_1, and a dialog field is read
  // as Dialog1.msEdit1.
  const Case cases[] = {
      {"variable never assigned", "Let>x=%y%\nMessage>%x% %TEMP_DIR% %WF_TYPE% %y%\n",
       "s.scp:1: warning: %y% is read, but no line assigns it and the runtime does not define it\n"},
      {"result variables and the names made from them count",
       "GetDate>today\nSeparate>%today%,/,parts\nMessage>%parts_count% %parts_1% %TODAY%\n"
       "Gosub>Tell,Hi\nSRT>Tell\nMessage>%Tell_var_1%\nEND>Tell\n"
       "Dialog>Dialog1\nEdit=msEdit1,1,1,10,%title%\nEndDialog>Dialog1\nLet>title=T\nMessage>%Dialog1.msEdit1%\n",
       ""},
      {"a name built from a variable covers what it may build", "Let>i=1\nLet>row_%i%=5\nMessage>%row_1% 100% of 5%\n",
       ""},
      {"label defined twice", "Goto>a\nLabel>a\nLabel>a\n",
       "s.scp:3: warning: label \"a\" is defined twice: the one at s.scp:2 wins\n"},
      {"subroutine nothing calls", "Exit>0\nSRT>Unused\nEND>Unused\nSRT>Handler\nEND>Handler\n"
                                   "OnEvent>KEY_DOWN,VK27,0,Handler\n",
       "s.scp:2: warning: subroutine \"Unused\" is never called\n"
       "s.scp:6: warning: this line is never reached: it follows a Goto> or Exit> and no label comes before it\n"},
      {"unreachable lines, once per stretch",
       "Goto>end\nLet>x=1\nLet>y=2\nLabel>end\nLet>z=1\nIf>z=1\nGoto>end\nElse\nExit>1\nEndIf\n",
       "s.scp:2: warning: this line is never reached: it follows a Goto> or Exit> and no label comes before it\n"},
  };
  // A stretch of unreached lines gets one warning at its first line; the Else after a Goto> inside
  // an If> block is still reached, and the OnEvent> line after END>Handler is warned as unreached
  // yet still makes Handler called.
  for (const Case& c : cases) EXPECT_EQ(check(c.script), c.findings) << c.name;
}

// A line writes the fields its command's layout marks as written, and nothing else; a
// line the command table cannot describe may write any of its words.
TEST(ScriptCheck, WrittenNamesFollowTheCommandLayouts) {
  // Label>, If> and Let>'s value write nothing, ReadLn> writes its last field, GetWindowPos>
  // writes x and y but not the window name, and Add>, Sub> and ConCat> write their first field
  // whether named plainly or as %name%.
  const Case cases[] = {
      {"a word of a message is no assignment", "Let>total=1\nMessage>totl\nMessage>%totl% %total%\n",
       "s.scp:3: warning: %totl% is read, but no line assigns it and the runtime does not define it\n"},
      {"labels, conditions, values and Let> values write nothing",
       "Label>count\nLet>n=line\nIf>count=1,count\nReadLn>c:\\a.txt,1,text\nMessage>%count% %line% %text%\n",
       "s.scp:5: warning: %count% is read, but no line assigns it and the runtime does not define it\n"
       "s.scp:5: warning: %line% is read, but no line assigns it and the runtime does not define it\n"},
      {"written fields among value fields", "GetWindowPos>Notepad,x,y\nMessage>%x% %y% %Notepad%\n",
       "s.scp:2: warning: %Notepad% is read, but no line assigns it and the runtime does not define it\n"},
      // `%name%` in the field of Add>, Sub> and ConCat> addresses the variable itself.
      {"read-and-write fields, by name or as %name%", "Add>count,1\nSub>%left%,1\nConCat>%text%,more\n"
                                                      "Message>%count% %left% %text% %more%\n",
       "s.scp:4: warning: %more% is read, but no line assigns it and the runtime does not define it\n"},
      {"an array result and its count", "Separate>a;b,;,parts\nMessage>%parts_count% %parts_1% %PARTS_2% %a%\n",
       "s.scp:2: warning: %a% is read, but no line assigns it and the runtime does not define it\n"},
      {"a name built from a variable covers what it may build", "Let>i=3\nLet>v_%i%=1\nMessage>%v_3% %w_3%\n",
       "s.scp:3: warning: %w_3% is read, but no line assigns it and the runtime does not define it\n"},
      {"a call's arguments, one variable each", "Gosub>Tell,Hi,There\nExit>0\nSRT>Tell\n"
                                                "Message>%Tell_var_2% %Tell_var_3% %Hi%\nEND>Tell\n",
       "s.scp:4: warning: %Tell_var_3% is read, but no line assigns it and the runtime does not define it\n"
       "s.scp:4: warning: %Hi% is read, but no line assigns it and the runtime does not define it\n"},
      // The expression, the connection string and the text to find may hold commas:
      // the result variables are counted from the end of the line.
      {"results after a field that keeps its commas",
       "VBEval>Mid(\"a,b\",1,2),part\nDBConnect>Server=h,1433;Database=d,db\n"
       "GetListItem>Files,SysListView32,0,a,b,0,0,0,index,handle\nTelnetWaitFor>1,x,y,5,got\n"
       "Message>%part% %db% %index% %handle% %got%\n",
       ""},
      {"a dialog's name and the words of its block", "Dialog>Box\nEdit=msName,1,1,10,x\nEndDialog>Box\n"
                                                     "Show>Box,r\nMessage>%Box.msName% %msName% %r%\n",
       ""},
      {"an unknown command may write any field", "Foo>a,res\nMessage>%res%\n",
       "s.scp:1: error: unknown command \"Foo\": the line would be ignored\n"},
      // Only the written names narrowed: a subroutine named in any field still counts as
      // called, as an event's handler does.
      {"a subroutine named as a value is still called", "Let>which=Tell\nGosub>%which%\nExit>0\nSRT>Tell\nEND>Tell\n",
       ""},
  };
  // Let>v_%i% covers v_3 but not w_3; two Gosub> arguments make Tell_var_1 and Tell_var_2 only,
  // and the arguments themselves are values, not names; the VBEval>, DBConnect>, GetListItem> and
  // TelnetWaitFor> lines check clean even with commas inside their earlier fields.
  for (const Case& c : cases) EXPECT_EQ(check(c.script), c.findings) << c.name;
}

// An imported declaration's line is its call even when its name leads to a command code
// of the table (`SendBeep` to `Send>`), so its result field is not taken for a value.
TEST(ScriptCheck, ImportedCallsMayWriteAnyField) {
  // One platform serves both checks; the script is written anew as s.scp each time, so only the
  // options differ.
  FakePlatform platform;
  CheckOptions options;
  options.imported_commands = {u"SendBeep"};
  const char* script = "SendBeep>440,res\nMessage>%res%\n";
  EXPECT_EQ(check(script, platform, options), "");
  EXPECT_EQ(check(script, platform),
            "s.scp:2: warning: %res% is read, but no line assigns it and the runtime does not define it\n");
}

TEST(ScriptCheck, ReadsTheScriptAsARunDoes) {
  // A block comment hides a label even inside a VBScript block, while a plain Label> there is
  // still found; Let>x=1 after END>a is flagged because SRT>a follows a Goto> with no label
  // between; targets given as %where% are not checked, and comment or blank lines after Exit> are
  // no unreached code.
  const Case cases[] = {
      {"comments and one-line block comments", "// Foo>bar\n/* Foo>bar */\n  // Let>x=1\n", ""},
      {"lines in a block comment are invisible", "/*\nFoo>bar\nLabel>hidden\n*/\nGoto>hidden\n",
       "s.scp:5: error: Goto> jumps to label \"hidden\", which no line defines\n"},
      {"dialog and VBScript blocks are not commands",
       "Dialog>Dialog1\nCaption=Hello\nButton=OK,1,1,10,10,1\nEndDialog>Dialog1\nShow>Dialog1,r\n"
       "VBSTART\nFunction Twice(x)\n  Twice = x * 2\nEnd Function\nVBEND\nVBEval>Twice(2),n\nMessage>%n% %r%\n",
       ""},
      {"embedded data blocks", "ExportData>logo,c:\\logo.bmp\nExit>0\nlogo:\n424D3600\n0000FF\n\n", ""},
      {"a block comment in a VBScript block hides its label all the same",
       "VBSTART\n/*\nLabel>y\n*/\nVBEND\nGoto>y\n",
       "s.scp:6: error: Goto> jumps to label \"y\", which no line defines\n"},
      {"a label in a VBScript block is still found", "VBSTART\nLabel>x\nVBEND\nGoto>x\n", ""},
      {"after a subroutine the lines are as reachable as its SRT> line",
       "Gosub>a\nGoto>end\nSRT>a\nGoto>out\nLabel>out\nEND>a\nLet>x=1\nLabel>end\nSRT>b\nEND>b\nGosub>b\n",
       "s.scp:7: warning: this line is never reached: it follows a Goto> or Exit> and no label comes before it\n"},
      {"labels found forward and backward", "Label>top\nLet>i=1\nIf>i<3,top\nGoto>bottom\nLabel>bottom\n", ""},
      {"a label or subroutine held in a variable is not checked",
       "Let>where=nowhere\nGoto>%where%\nLabel>nowhere\nGosub>%where%\n", ""},
      {"nested blocks", "Let>a=1\nIf>a=1\nIf>a=2,x\nIfFileExists>c:\\x\nLet>b=1\nElse\nLet>b=2\nEndIf\nEndIf\nLabel>x\n",
       ""},
      {"Wait> names stay the command they are", "Wait>1\nWaitWindowOpen>Untitled*\nWaitClipBoard\n", ""},
      {"a comment counts as no line for reachability", "Exit>0\n// end\n\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.script), c.findings) << c.name;
}

// Imported names must match exactly: mybeep is not MyBeep, while a table command such as
// movewindow is found in any case.
TEST(ScriptCheck, ImportedDeclarationsAreCommands) {
  FakePlatform platform;
  CheckOptions options;
  options.imported_commands = {u"MyBeep"};
  EXPECT_EQ(check("MyBeep>440,100,r\nmybeep>1,2,r\n", platform, options),
            "s.scp:2: error: unknown command \"mybeep\": the line would be ignored\n");
}

// Findings inside an included file carry that file's name and its own line numbers and come before
// the including script's later lines; a label the include defines satisfies the outer Goto>.
TEST(ScriptCheck, IncludedLinesAreCheckedInPlaceAndNameTheirFile) {
  FakePlatform platform;
  platform.files[u"c:\\lib\\parts.scp"] = "Let>x=1\nBar>baz\nLabel>inside\n";
  EXPECT_EQ(check("Include>c:\\lib\\parts.scp\nFoo>bar\nGoto>inside\n", platform),
            "c:\\lib\\parts.scp:2: error: unknown command \"Bar\": the line would be ignored\n"
            "s.scp:2: error: unknown command \"Foo\": the line would be ignored\n");
  // An empty include is fine; an unreadable one is one error on the Include> line, after which
  // checking carries on.
  platform.files[u"c:\\empty.scp"] = "";
  platform.files[u"c:\\locked.scp"] = "Let>x=1\n";
  platform.unreadable.push_back(u"c:\\locked.scp");
  EXPECT_EQ(check("Include>c:\\empty.scp\nInclude>c:\\locked.scp\nBaz>1\n", platform),
            "s.scp:2: error: include file \"c:\\locked.scp\" cannot be read\n"
            "s.scp:3: error: unknown command \"Baz\": the line would be ignored\n");
}

// A cycle is reported where it closes: s.scp including itself at s.scp:1, and a.scp to b.scp back
// to a.scp at b.scp:1, the line that returns to a.scp.
TEST(ScriptCheck, IncludesThatIncludeThemselvesStop) {
  FakePlatform platform;
  platform.files[u"a.scp"] = "Include>b.scp\n";
  platform.files[u"b.scp"] = "Include>a.scp\nLet>x=1\n";
  EXPECT_EQ(check("Include>s.scp\n", platform),
            "s.scp:1: error: include \"s.scp\" includes itself: a run would include it without end\n");
  EXPECT_EQ(check("Include>a.scp\n", platform),
            "b.scp:1: error: include \"a.scp\" includes itself: a run would include it without end\n");
  // Two includes of the same file side by side are no cycle.
  platform.files[u"c.scp"] = "Let>y=1\n";
  EXPECT_EQ(check("Include>c.scp\nInclude>c.scp\n", platform), "");
}

// Each d file includes the one before it twice, so d30 unbounded would expand to 2^30 copies of
// Let>x=1; max_lines stops the expansion and a finding says so.
TEST(ScriptCheck, IncludesThatDoubleEachTimeAreBounded) {
  FakePlatform platform;
  platform.files[u"d0.scp"] = "Let>x=1\n";
  for (int i = 1; i <= 30; ++i) {
    const std::string previous = "d" + std::to_string(i - 1) + ".scp";
    platform.files[u16("d" + std::to_string(i) + ".scp")] = "Include>" + previous + "\nInclude>" + previous + "\n";
  }
  CheckOptions options;
  options.max_lines = 10'000;
  const std::string findings = check("Include>d30.scp\n", platform, options);
  EXPECT_NE(findings.find("is not followed: the script grows too large"), std::string::npos) << findings;
}

// A path absent from the fake's files gives no result, unlike a script without findings, which
// gives an empty list.
TEST(ScriptCheck, UnreadableScriptAndEncodings) {
  FakePlatform platform;
  EXPECT_FALSE(check_script_file(u"none.scp", platform).has_value());
  // UTF-16LE with its byte-order mark.
  platform.files[u"w.scp"] = std::string("\xFF\xFE" "F\0o\0o\0>\0\n\0", 12);
  const auto findings = check_script_file(u"w.scp", platform);
  ASSERT_TRUE(findings);
  // Decoded from UTF-16, the line reads as Foo>, just as it would in plain text.
  EXPECT_EQ(utf8_of(findings_as_text(*findings)), "w.scp:1: error: unknown command \"Foo\": the line would be ignored\n");
}

TEST(ScriptCheck, JsonEscapesAndKeepsTheOrder) {
  const std::vector<CheckFinding> findings = {
      {u"c:\\a \"b\".scp", 3, CheckSeverity::kError, u"tab\there \u00e9\U0001F600"},
      {u"a.scp", 4, CheckSeverity::kWarning, u"ctl\x01"},
  };
  EXPECT_EQ(findings_as_json(findings),
            "[\n  {\"file\": \"c:\\\\a \\\"b\\\".scp\", \"line\": 3, \"severity\": \"error\", \"message\": "
            "\"tab\\there \xC3\xA9\xF0\x9F\x98\x80\"},\n"
            "  {\"file\": \"a.scp\", \"line\": 4, \"severity\": \"warning\", \"message\": \"ctl\\u0001\"}\n]\n");
  // No findings still give a JSON array on its own line.
  EXPECT_EQ(findings_as_json({}), "[]\n");
  // has_errors looks at severity only: a list holding just a warning has none.
  EXPECT_TRUE(has_errors(findings));
  EXPECT_FALSE(has_errors({findings[1]}));
}

// The help must tell users that such names go unchecked, as with Goto>%where% above.
TEST(ScriptCheck, HelpSaysNamesBuiltAtRunTimeAreNotChecked) {
  EXPECT_NE(check_help_text().find(u"built at run time"), std::u16string_view::npos);
}

// Commands are known by short codes such as GOT, IF> and WWO; the codes of unknown names, such as
// FOO, IFF and X=5, and the comment marker are not.
TEST(KnownNames, LoopCodesAndShapesAreKnown) {
  using namespace codes;
  for (CommandCode code : {u"GOT"_code, u"IF>"_code, u"EXI"_code, u"LAB"_code, u"REP"_code, u"INC"_code, u"LET"_code,
                           u"WWO"_code, u"VBE"_code}) {
    EXPECT_TRUE(is_known_command_code(code)) << utf8_of(code.text());
  }
  for (CommandCode code : {u"FOO"_code, u"IFF"_code, u"X=5"_code, u"//"_code}) {
    EXPECT_FALSE(is_known_command_code(code)) << utf8_of(code.text());
  }
  EXPECT_TRUE(is_runtime_variable(u"TEMP_DIR"));
  EXPECT_FALSE(is_runtime_variable(u"temp_dir"));  // callers upper-case first
}

// The names of a test script's `// args /name=value ...` line, as its runner passes them.
std::vector<std::u16string> argument_names(const std::string& script) {
  // For a line such as // args /a=1 /b=x y the names are a and b: each word that starts with a
  // slash and holds an = gives the text between them, and other words, like y, are skipped.
  std::vector<std::u16string> names;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("// args ")) continue;
    std::istringstream words(line.substr(8));
    for (std::string word; words >> word;) {
      if (word.starts_with("/") && word.find('=') != std::string::npos) names.push_back(u16(word.substr(1, word.find('=') - 1)));
    }
  }
  return names;
}

// Every script the project ships, or runs as a test, checks clean, except for the faults
// that a few test scripts make on purpose to see the runtime report them.
TEST(ScriptCheck, ProjectScriptsCheckClean) {
  // Expected findings without the path each finding line starts with: the path is put in front,
  // and each @ is replaced by the path again for the findings after the first.
  const std::map<std::string, std::string> deliberate = {
      {"runtime_errors.scp", ":12: error: GoSub> calls subroutine \"missing\", which no SRT> line defines\n"},
      {"ignore_errors.scp",
       ":6: error: Goto> jumps to label \"nowhere\", which no line defines\n"
       "@:7: warning: this line is never reached: it follows a Goto> or Exit> and no label comes before it\n"},
  };
  // Scripts come from the source tree named by DOROVEV_SOURCE_DIR; a folder that is not there is
  // skipped.
  const std::filesystem::path root = DOROVEV_SOURCE_DIR;
  int checked = 0;
  for (const char* folder : {"tests/scripts", "examples"}) {
    if (!std::filesystem::exists(root / folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".scp") continue;
      // Read as raw bytes, so the check sees the file exactly as stored, whatever its encoding and
      // line ends.
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      FakePlatform platform;
      const std::string path = entry.path().string();
      // The fake holds only this script, under its real path, so each finding names that path.
      platform.files[u16(path)] = bytes.str();
      CheckOptions options;
      // The names from the script's // args line go to the check, which otherwise sees only the
      // script itself.
      options.argument_names = argument_names(bytes.str());
      const auto findings = check_script_file(u16(path), platform, options);
      ASSERT_TRUE(findings);
      std::string expected;
      // A file with deliberate findings expects exactly those; every other file expects none.
      if (const auto found = deliberate.find(entry.path().filename().string()); found != deliberate.end()) {
        expected = path + found->second;
        for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@')) {
          expected.replace(at, 1, path);
        }
      }
      EXPECT_EQ(utf8_of(findings_as_text(*findings)), expected) << path;
      ++checked;
    }
  }
  // Keeps a run that finds few or no scripts, for example with both folders absent, from passing
  // without checking anything.
  EXPECT_GT(checked, 10);
}

}  // namespace
}  // namespace dorovev
