// Fuzzes the short ways of lines that run again: the input picks lines from templates of
// the commands that have them (and of the lines that change what they rely on), and the
// script must end the same with and without them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/line_list.h"
#include "fuzz/expansion_floor.h"
#include "tests/support/plan_comparison.h"

using namespace dorovev;

namespace {

// A `$` and a letter mark a blank: $V a variable, $O an operand, $L a label, $S a
// subroutine, $P a comparison and $B a switch's value. Other letters stand as written.
constexpr const char16_t* kTemplates[] = {
    u"Let>$V=$O",  u"Add>$V,$O",     u"Sub>$V,$O",       u"If>$O$P$O,$L",     u"If>$O$P$O,$L,$L", u"If>$O$P$O",
    u"Else",       u"EndIf",         u"Goto>$L",         u"Label>$L",         u"Gosub>$S",        u"SRT>$S",
    u"END>$S",     u"Let>VAREXPLICIT=$B", u"Let>IGNORESPACES=$B", u"Repeat>$V", u"Until>$V,$O", u"Goto>%$V%",
    u"Let>$V=$O$P$O", u"Log>$O",     u"Let>$V%$V%=$O",   u"Exit>$O",
};
constexpr const char16_t* kVariables[] = {u"a", u"b", u"c", u"A", u" a ", u"i"};
constexpr const char16_t* kOperands[] = {u"1",  u"-2",  u"2.5", u"%a%", u"%b%",       u"a",  u"b",   u"{1+1}",
                                         u" 3 ", u"%c%", u"1e308", u"x", u"1/15/2009", u"%%", u"",    u"%i%",
                                         u"L1", u"{%a%}", u"0", u"%A%"};
constexpr const char16_t* kLabels[] = {u"L1", u"L2", u"%a%", u"L1 "};
constexpr const char16_t* kSubroutines[] = {u"S1", u"S2", u"%b%"};
constexpr const char16_t* kOperators[] = {u"=", u"<", u">", u"<>"};
constexpr const char16_t* kSwitches[] = {u"0", u"1"};

// A script that grows a value on every pass is stopped once a value is this long: each
// line may make a value several times longer (a repeated expansion may produce four times
// its first), and memory runs out within a few dozen lines.
constexpr std::size_t kLongestValue = std::size_t{4} << 10;

template <std::size_t N>
const char16_t* pick(const char16_t* const (&choices)[N], std::uint8_t byte) {
  return choices[byte % N];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LineList lines;
  // Each line takes three bytes: its template and the choices of its blanks.
  for (std::size_t at = 0; at + 3 <= size && lines.size() < 40; at += 3) {
    std::u16string line;
    std::uint8_t choice = data[at + 1];
    const std::uint8_t more = data[at + 2];
    for (const char16_t* c = pick(kTemplates, data[at]); *c; ++c) {
      if (*c != u'$') {
        line += *c;
        continue;
      }
      const std::uint8_t byte = static_cast<std::uint8_t>(choice ^ more);
      switch (*++c) {
        case u'V': line += pick(kVariables, byte); break;
        case u'O': line += pick(kOperands, byte); break;
        case u'L': line += pick(kLabels, byte); break;
        case u'S': line += pick(kSubroutines, byte); break;
        case u'P': line += pick(kOperators, byte); break;
        case u'B': line += pick(kSwitches, byte); break;
      }
      choice = static_cast<std::uint8_t>(choice * 31 + 7);
    }
    lines.push_back(Text(line));
  }
  if (lines.empty()) return 0;
  const testing::ValueBounds bounds{fuzzing::kRepeatedExpansionFloor, kLongestValue};
  const testing::RunOutcome with_plans = testing::run_for_comparison(lines, true, 400, {}, bounds);
  const testing::RunOutcome without = testing::run_for_comparison(lines, false, 400, {}, bounds);
  if (!(with_plans == without)) __builtin_trap();
  return 0;
}
