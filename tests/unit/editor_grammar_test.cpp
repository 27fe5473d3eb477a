// The editor grammar's command names against the command table.
//
// The VS Code grammar colours a command line as a command only when its name reaches a
// row of the table, and marks every other command line as an unknown command, as the
// static check does. It cannot read the table, so it carries the known names as one
// pattern; these tests build that pattern from the table, hold the grammar file to it,
// and hold the pattern itself to the line analysis that it stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/command_code.h"
#include "engine/command_rows.h"
#include "engine/long_name_rules.h"

namespace dorovev {
namespace {

const char kGrammarPath[] = DOROVEV_SOURCE_DIR "/editors/vscode-dorovev/syntaxes/dorovev.tmLanguage.json";

// Command names and codes are ASCII.
std::string ascii_of(std::u16string_view text) { return {text.begin(), text.end()}; }
std::u16string utf16_of(std::string_view text) { return {text.begin(), text.end()}; }

std::string regex_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

bool is_row_code(std::u16string_view three_letters) {
  return find_command_row(CommandCode(three_letters)) != nullptr;
}

// The alternatives that tell a known name from the start of a line. A line's code is its
// first three letters, refined by the long-name rules of that group into the code of a
// longer name; every such code is a row's, so a line whose first three letters are a
// row's code is known whatever follows. A group whose letters are no row's code is known
// only through its long names: a prefix rule by its letters, a whole-name rule by the
// whole name before the `>` (a line without `>` never reaches it).
std::string known_name_alternatives() {
  std::set<std::string> alternatives;
  for (const CommandRow& row : kCommandRows) {
    alternatives.insert(regex_escaped(ascii_of(row.code.text())));
    if (row.test == NameTest::kNone || is_row_code(row.long_name.substr(0, 3))) continue;
    const std::string name = regex_escaped(ascii_of(row.long_name));
    alternatives.insert(row.test == NameTest::kWholeName ? name + "(?=>)" : name);
  }
  std::string joined;
  for (const std::string& alternative : alternatives) joined += (joined.empty() ? "" : "|") + alternative;
  return joined;
}

// The grammar's two rules for known commands: `Name>parameters`, whose name runs to the
// first `>`, and a line without `>`, whose name runs to its first blank.
std::string known_command_line_pattern() {
  return "(?i)^\\s*(?=" + known_name_alternatives() + ")([^>]+)(>)(.*)$";
}
std::string known_bare_command_line_pattern() {
  return "(?i)^\\s*(?=" + known_name_alternatives() + ")(\\S+)(?:(\\s)(.*))?$";
}

std::string read_grammar() {
  std::ifstream in(kGrammarPath, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The index just past the JSON string that starts at `at` (at its opening quote).
std::size_t end_of_string(const std::string& json, std::size_t at) {
  for (++at; at < json.size() && json[at] != '"'; ++at) {
    if (json[at] == '\\') ++at;
  }
  return at + 1;
}

std::size_t skip_blanks(const std::string& json, std::size_t at) {
  while (at < json.size() && std::string_view(" \t\r\n").find(json[at]) != std::string_view::npos) ++at;
  return at;
}

// The text of the object that is the value of the key `name` (`"name": { ... }`), or
// nothing when the grammar has no such key.
std::optional<std::string> object_of(const std::string& json, std::string_view name) {
  const std::string key = "\"" + std::string(name) + "\"";
  for (std::size_t found = json.find(key); found != std::string::npos; found = json.find(key, found + 1)) {
    std::size_t at = skip_blanks(json, found + key.size());
    if (at >= json.size() || json[at] != ':') continue;
    at = skip_blanks(json, at + 1);
    if (at >= json.size() || json[at] != '{') continue;
    const std::size_t start = at;
    int depth = 0;
    while (at < json.size()) {
      if (json[at] == '"') {
        at = end_of_string(json, at);
        continue;
      }
      if (json[at] == '{') ++depth;
      if (json[at] == '}' && --depth == 0) return json.substr(start, at + 1 - start);
      ++at;
    }
  }
  return std::nullopt;
}

// The decoded JSON string that starts at `at`.
std::string decoded_string(const std::string& json, std::size_t at) {
  std::string out;
  for (++at; at < json.size() && json[at] != '"'; ++at) {
    if (json[at] != '\\' || at + 1 >= json.size()) {
      out.push_back(json[at]);
      continue;
    }
    const char escaped = json[++at];
    switch (escaped) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'u': {
        const unsigned long unit = std::stoul(json.substr(at + 1, 4), nullptr, 16);
        out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        at += 4;
        break;
      }
      default: out.push_back(escaped);  // \" \\ \/
    }
  }
  return out;
}

// Every string value of the key `key` inside a JSON text, decoded.
std::vector<std::string> string_values(const std::string& json, std::string_view key) {
  std::vector<std::string> values;
  const std::string quoted = "\"" + std::string(key) + "\"";
  for (std::size_t found = json.find(quoted); found != std::string::npos; found = json.find(quoted, found + 1)) {
    std::size_t at = skip_blanks(json, found + quoted.size());
    if (at >= json.size() || json[at] != ':') continue;
    at = skip_blanks(json, at + 1);
    if (at < json.size() && json[at] == '"') values.push_back(decoded_string(json, at));
  }
  return values;
}

// A pattern as it is written in the grammar file, for pasting.
std::string json_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

TEST(EditorGrammar, KnownCommandRulesComeFromTheCommandTable) {
  const std::string grammar = read_grammar();
  ASSERT_FALSE(grammar.empty()) << "cannot read " << kGrammarPath;
  const struct {
    const char* rule;
    std::string pattern;
  } rules[] = {
      {"known-command-line", known_command_line_pattern()},
      {"known-bare-command-line", known_bare_command_line_pattern()},
  };
  for (const auto& [rule, pattern] : rules) {
    const std::optional<std::string> object = object_of(grammar, rule);
    ASSERT_TRUE(object) << "the grammar has no repository rule \"" << rule << "\"";
    const std::vector<std::string> matches = string_values(*object, "match");
    ASSERT_EQ(matches.size(), 1u) << "the rule \"" << rule << "\" should have one match";
    EXPECT_EQ(matches[0], pattern) << "the grammar differs from the command table: in " << kGrammarPath
                                   << ", the rule \"" << rule << "\" should read\n\"match\": \""
                                   << json_escaped(pattern) << "\"";
  }
}

// The pattern recognises a name exactly when line analysis gives it a row's code: every
// row's code, name and long name, in either case, with `>` or bare, lengthened and cut
// short, and names of no row.
TEST(EditorGrammar, KnownNamesAreTheNamesThatReachARow) {
  const std::regex known("^(?:" + known_name_alternatives() + ")", std::regex::ECMAScript | std::regex::icase);
  std::vector<std::string> names = {"Foo", "GetFoo", "IfFileExistsNow", "IfFoo", "Go", "x=5", "Message", "Mes",
                                    "FTP", "FTPGet", "SHUTDOWN", "Compare", "WriteLn", "DDE", "If", "Le t"};
  for (const CommandRow& row : kCommandRows) {
    for (const std::u16string& name : {row.code.text(), std::u16string(row.name), std::u16string(row.long_name)}) {
      if (name.empty()) continue;
      const std::string ascii = ascii_of(name);
      names.push_back(ascii);
      names.push_back(ascii + "X");
      names.push_back(ascii.substr(0, ascii.size() - 1));
    }
  }
  int known_count = 0;
  int unknown_count = 0;
  for (const std::string& name : names) {
    for (std::string line : {name + ">x", name + " x", name, name + "x>y"}) {
      for (int lower = 0; lower < 2; ++lower) {
        if (lower) std::transform(line.begin(), line.end(), line.begin(), [](char c) { return std::tolower(c); });
        const bool reaches_a_row = find_command_row(command_code_of(utf16_of(line))) != nullptr;
        EXPECT_EQ(std::regex_search(line, known), reaches_a_row) << line;
        (reaches_a_row ? known_count : unknown_count)++;
      }
    }
  }
  // Both sides of the rule are exercised.
  EXPECT_GT(known_count, 1000);
  EXPECT_GT(unknown_count, 100);
}

// The names that start a rule's pattern (`\s*(` then letters, or a group of letters
// alternated, each maybe followed by a character class and `*`).
std::vector<std::string> leading_names(std::string_view pattern) {
  std::vector<std::string> names;
  const std::string_view opening = "\\s*(";
  for (std::size_t found = pattern.find(opening); found != std::string_view::npos;
       found = pattern.find(opening, found + 1)) {
    std::size_t at = found + opening.size();
    for (std::string_view group : {"(?:", "(?i:"}) {
      if (pattern.substr(at).starts_with(group)) at += group.size();
    }
    for (;;) {
      const std::size_t start = at;
      while (at < pattern.size() && std::isalpha(static_cast<unsigned char>(pattern[at]))) ++at;
      if (at == start) break;
      names.emplace_back(pattern.substr(start, at - start));
      if (at < pattern.size() && pattern[at] == ')') ++at;
      if (at < pattern.size() && pattern[at] == '[') at = pattern.find(']', at) + 1;
      if (at < pattern.size() && pattern[at] == '*') ++at;
      if (at >= pattern.size() || pattern[at] != '|') break;
      ++at;
    }
  }
  return names;
}

// The lines the grammar shows as keywords are lines the run acts on itself (the main
// loop, the preparation of the script, or a search for labels and loop starts), never a
// command a family handles; and every line that ends the run, includes a file or is
// looked for by a search has its keyword.
TEST(EditorGrammar, KeywordLinesAreTheLinesTheRunActsOnItself) {
  const std::string grammar = read_grammar();
  ASSERT_FALSE(grammar.empty()) << "cannot read " << kGrammarPath;
  std::set<std::string> covered;
  for (const char* rule : {"keyword-line", "label-line", "subroutine-line", "goto-line", "gosub-line",
                           "vbscript-block", "dialog-block"}) {
    const std::optional<std::string> object = object_of(grammar, rule);
    ASSERT_TRUE(object) << "the grammar has no repository rule \"" << rule << "\"";
    std::vector<std::string> names;
    for (const char* key : {"match", "begin"}) {
      for (const std::string& pattern : string_values(*object, key)) {
        for (std::string& name : leading_names(pattern)) names.push_back(std::move(name));
      }
    }
    EXPECT_FALSE(names.empty()) << rule;
    for (const std::string& name : names) {
      std::string line = name + ">";
      std::transform(line.begin(), line.end(), line.begin(), [](char c) { return std::toupper(c); });
      const CommandRow* row = find_command_row(command_code_of(utf16_of(line)));
      ASSERT_NE(row, nullptr) << rule << ": \"" << name << "\" reaches no row of the command table";
      EXPECT_NE(row->kind, CommandKind::kDispatched)
          << rule << ": \"" << name << "\" is shown as a keyword but is the command " << ascii_of(row->code.text());
      covered.insert(ascii_of(row->code.text()));
    }
  }
  for (const CommandRow& row : kCommandRows) {
    if (row.kind == CommandKind::kEnd || row.kind == CommandKind::kInclude || row.kind == CommandKind::kShape) {
      EXPECT_TRUE(covered.contains(ascii_of(row.code.text())))
          << "no keyword line of the grammar shows " << ascii_of(row.code.text()) << " (" << ascii_of(row.does) << ")";
    }
  }
}

}  // namespace
}  // namespace dorovev
