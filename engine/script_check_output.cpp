// The two forms of the check's findings, and the help text of its command line.
#include <string>

#include "engine/script_check.h"
#include "values/number_format.h"

namespace dorovev {
namespace {

std::u16string_view severity_word(CheckSeverity severity) {
  return severity == CheckSeverity::kError ? u"error" : u"warning";
}

// UTF-8 of UTF-16 text; a lone surrogate becomes U+FFFD.
void append_utf8(std::string& out, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one is joined into one code point: D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner is written as U+FFFD rather than as an invalid UTF-8
      // sequence.
      c = 0xFFFD;
    }
    // Each code point takes one to four bytes by range: U+00E9 is below 0x800, so it becomes
    // 0xC0|0x03 = C3 and 0x80|0x29 = A9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

void append_json_string(std::string& out, std::u16string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // `plain` marks where the current run of characters needing no escape begins. Each run is
  // converted in one call, so both halves of a surrogate pair, being at or above 0x20, reach
  // append_utf8 together.
  std::size_t plain = 0;
  // Running to one past the end lets the final run be flushed by the same code that flushes the
  // runs before each escaped character.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const char16_t c = end ? 0 : text[i];
    if (!end && c >= 0x20 && c != u'"' && c != u'\\') continue;
    append_utf8(out, text.substr(plain, i - plain));
    plain = i + 1;
    if (end) break;
    if (c == u'"' || c == u'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == u'\n') {
      out += "\\n";
    } else if (c == u'\r') {
      out += "\\r";
    } else if (c == u'\t') {
      out += "\\t";
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  out += '"';
}

}  // namespace

// Each finding becomes one line, `file:line: severity: message`, and no findings give an empty
// string.
std::u16string findings_as_text(const std::vector<CheckFinding>& findings) {
  std::u16string out;
  for (const CheckFinding& finding : findings) {
    out += finding.file;
    out += u':';
    out += decimal(finding.line);
    out += u": ";
    out += severity_word(finding.severity);
    out += u": ";
    out += finding.message;
    out += u'\n';
  }
  return out;
}

std::string findings_as_json(const std::vector<CheckFinding>& findings) {
  std::string out = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const CheckFinding& finding = findings[i];
    // Each object sits on its own line indented two spaces, with a comma ending every object line
    // but the last. No findings give `[]` and a line feed.
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"file\": ";
    append_json_string(out, finding.file);
    // The line number is written unquoted, so it is a JSON number rather than a string.
    out += ", \"line\": " + std::to_string(finding.line) + ", \"severity\": \"";
    // The severity word is ASCII, so append_utf8 copies it byte for byte into the UTF-8 output.
    append_utf8(out, severity_word(finding.severity));
    out += "\", \"message\": ";
    append_json_string(out, finding.message);
    out += "}";
  }
  out += findings.empty() ? "]\n" : "\n]\n";
  return out;
}

std::u16string_view check_help_text() noexcept {
  return u"usage: dorovev -CHECK [-JSON] <script file> [/name=value ...]\n"
         u"       dorovev -CHECK -HELP\n"
         u"\n"
         u"Reads the script as a run reads it (includes followed, block comments, dialog and\n"
         u"VBScript blocks and embedded data blocks passed over as the main loop passes them)\n"
         u"without running a line, and prints one finding per line:\n"
         u"  file:line: error: message     or     file:line: warning: message\n"
         u"With -JSON the findings are a JSON array of {\"file\", \"line\", \"severity\", \"message\"}.\n"
         u"The /name=value arguments a run would be given name variables the script may read.\n"
         u"\n"
         u"Errors: an unknown command (the line would be ignored); a Goto>, Gosub> or If> label\n"
         u"that no line defines; an If> block without EndIf, an Else or EndIf without If>, a\n"
         u"Repeat> without Until>, an SRT> without END>, a Dialog> without EndDialog>, a VBSTART\n"
         u"without VBEND, a block comment never closed; a braced expression that does not parse;\n"
         u"an include whose file does not exist.\n"
         u"Warnings: a %name% read that no line assigns and the runtime does not define; a label\n"
         u"defined twice; a subroutine nothing calls; a line after Goto> or Exit> that no label\n"
         u"makes reachable.\n"
         u"\n"
         u"Only literal names are checked: a name built at run time (a label or subroutine held\n"
         u"in a variable, an include path or dialog name with a %name% in it) is not checked.\n"
         u"\n"
         u"Exit code: 0 without errors, 1 with any error, 2 when the script cannot be read.\n";
}

}  // namespace dorovev
