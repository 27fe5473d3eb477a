// The variable table: name search, assignment and the fixed slots.
#include "values/variable_table.h"

#include "values/ascii.h"
#include "values/number_format.h"
#include "values/number_readers.h"

namespace dorovev {

namespace {

// True only for an ASCII letter or underscore first; an empty name gives false, so an empty name
// also counts as starting otherwise.
bool starts_with_letter(std::u16string_view name) noexcept {
  if (name.empty()) return false;
  const char16_t first = name.front();
  return (first >= u'A' && first <= u'Z') || (first >= u'a' && first <= u'z') || first == u'_';
}


}  // namespace

// The command line is read once, here; without a host there are no argument variables.
tVarArray::tVarArray(VariableHost* host, ExpressionEvaluator* evaluator)
    : host_(host), evaluator_(evaluator) {
  if (host_) {
    const std::vector<std::u16string> arguments = host_->command_line_arguments();
    arguments_ = parse_command_line_variables(arguments);
  }
  // One argument whose name starts otherwise is enough to stop store_number and step_whole_number
  // from marking digit values as plain.
  for (const CommandLineVariable& argument : arguments_) {
    arguments_start_otherwise_ |= !starts_with_letter(argument.name);
  }
}

// The names land in entries 0, 1 and 2, matching FixedSlot, only when the table is still empty.
// All three share the one stored "0". VAREXPLICIT holding "0" switches implicit lookup on.
void tVarArray::create_fixed_slots() {
  static constexpr std::u16string_view kNames[] = {u"_LINE_NUM", u"VAREXPLICIT", u"IGNORESPACES"};
  const Text zero(u"0");
  for (std::u16string_view name : kNames) AssignVariable(*this, name, zero);
}

void tVarArray::make_line_text() const {
  // The table itself is not const, only the view of it that asked for the text.
  auto& self = const_cast<tVarArray&>(*this);
  self.line_text_due_ = false;
  TVariableTable& entry = self.entries_[kLineNumberSlot];
  const std::int32_t line = entry.LineNumber;
  // Scripts jump around a few thousand lines at most; beyond that the text is made anew.
  constexpr std::int32_t kRemembered = 1 << 16;
  // The cast of a negative line is only used after the range check below.
  const auto slot = static_cast<std::size_t>(line);
  if (line >= 0 && line < kRemembered) {
    if (slot >= self.line_number_texts_.size()) self.line_number_texts_.resize(slot + 1);
    Text& text = self.line_number_texts_[slot];
    if (text.empty()) text = Text(decimal(line));
    entry.Value = text;
  } else {
    entry.Value = Text(decimal(line));
  }
  // The value changed, so whatever was known of the old one is dropped.
  entry.facts = ValueFacts{};
}

// Only writes to the two switch slots can flip a switch, and the layout moves on only when one
// actually flips: writing "1" to VAREXPLICIT turns implicit lookup off and bumps it.
void tVarArray::note_written(std::int32_t index) noexcept {
  entries_[static_cast<std::size_t>(index)].facts = ValueFacts{};
  const bool implicit = implicit_lookup_;
  const bool trimming = trimming_;
  if (index == kVarExplicitSlot) implicit_lookup_ = entries_[kVarExplicitSlot].Value == std::u16string_view(u"0");
  if (index == kIgnoreSpacesSlot) trimming_ = entries_[kIgnoreSpacesSlot].Value == std::u16string_view(u"1");
  if (implicit != implicit_lookup_ || trimming != trimming_) next_layout();
}

// Stores the answer in the mutable facts, so later reads of the same value skip parsing; without a
// number it records kNone and 0.
std::optional<double> tVarArray::read_number(std::int32_t index) const {
  const std::optional<double> number = read_strict_real(entry(index).Value.view());
  ValueFacts& facts = entries_[static_cast<std::size_t>(index)].facts;
  facts.number = number ? ValueFacts::Number::kKnown : ValueFacts::Number::kNone;
  facts.number_value = number.value_or(0);
  return number;
}

// The value is plain unless substitution could change it. A false answer is not recorded, so it is
// worked out again on the next read.
bool tVarArray::find_value_plain(std::int32_t index) const {
  const TVariableTable& entry = this->entry(index);
  const std::u16string_view view = entry.Value.view();
  if (trimming_ && trim(view).size() != view.size()) return false;
  bool percent = false;
  bool blank = false;
  for (char16_t c : view) {
    percent |= c == u'%';
    blank |= c == u' ';
  }
  if (percent || (view.size() >= 2 && view.front() == u'{' && view.back() == u'}')) return false;
  // Under implicit lookup a value without spaces that is itself a variable name would be replaced
  // by that variable.
  if (implicit_lookup_ && !blank && find_entry(view) >= 0) return false;
  for (const CommandLineVariable& argument : arguments_) {
    if (equals_ignoring_ascii_case(argument.name, view)) return false;
  }
  entry.facts.plain_layout = layout_;
  return true;
}


namespace {

// A stored name is upper case already; only the wanted one needs changing.
bool equals_upper_name(std::u16string_view stored, std::u16string_view wanted) noexcept {
  if (stored.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] != upper_ascii(wanted[i])) return false;
  }
  return true;
}

// FNV-1a over the upper-case name. Its low bits depend only on the low bits of the
// characters, so the slot is taken from the top bits of a final multiplication.
std::size_t hash_name(std::u16string_view name) noexcept {
  std::uint64_t hash = 14695981039346656037ull;
  for (char16_t c : name) hash = (hash ^ upper_ascii(c)) * 1099511628211ull;
  return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> 32);
}

}  // namespace

// Linear probing always ends at a free slot because add_to_hash keeps the slots at most half full;
// slots hold index + 1, so 0 marks a free one.
std::int32_t tVarArray::find_entry_in_slots(std::u16string_view name) const noexcept {
  if (hash_slots_.empty()) return -1;
  const std::size_t mask = hash_slots_.size() - 1;
  for (std::size_t slot = hash_name(name) & mask;; slot = (slot + 1) & mask) {
    const std::int32_t stored = hash_slots_[slot];
    if (stored == 0) return -1;
    if (equals_upper_name(entries_[static_cast<std::size_t>(stored - 1)].Name.view(), name)) return stored - 1;
  }
}

// Expects entry `index` to be the last one pushed. A new name can change what a name reaches, so
// the layout moves on.
void tVarArray::add_to_hash(std::int32_t index) {
  const std::size_t shape = shape_of_name(entries_[static_cast<std::size_t>(index)].Name.view());
  name_shapes_[shape >> 6] |= std::uint64_t{1} << (shape & 63);
  if (entries_[static_cast<std::size_t>(index)].Name.view().find(u'%') != std::u16string_view::npos) {
    names_hold_percent_ = true;
  }
  const auto place = [this](std::int32_t entry) {
    const std::size_t mask = hash_slots_.size() - 1;
    std::size_t slot = hash_name(entries_[static_cast<std::size_t>(entry)].Name.view()) & mask;
    while (hash_slots_[slot] != 0) slot = (slot + 1) & mask;
    hash_slots_[slot] = entry + 1;
  };
  names_start_otherwise_ |= !starts_with_letter(entries_[static_cast<std::size_t>(index)].Name.view());
  next_layout();
  // The slots double (starting at 64) once entries exceed half of them; for example the 33rd entry
  // in 64 slots gives 128, and entries 0 to index - 1 are placed again before the new one.
  if (entries_.size() * 2 > hash_slots_.size()) {
    hash_slots_.assign(hash_slots_.empty() ? 64 : hash_slots_.size() * 2, 0);
    for (std::int32_t entry = 0; entry < index; ++entry) place(entry);
  }
  place(index);
}

std::optional<Text> tVarArray::value_of(std::u16string_view name) const {
  const std::int32_t index = find_entry(name);
  if (index < 0) return std::nullopt;
  return entry(index).Value;
}

// A lower-bound search: on a match it keeps going left, so `lo` ends at the first match, or where
// the name would be inserted. For items A, C and name B it ends at 1.
FoundVariable FindVariable(const tVarArray& table, std::u16string_view name) noexcept {
  const auto& items = table.name_index().items;
  std::int32_t lo = 0;
  std::int32_t hi = static_cast<std::int32_t>(items.size()) - 1;
  bool found = false;
  while (lo <= hi) {
    const std::int32_t mid = lo + (hi - lo) / 2;
    const int order = compare_ignoring_ascii_case(items[static_cast<std::size_t>(mid)].name.view(), name);
    if (order < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (order == 0) {
        found = true;
        lo = mid;
      }
    }
  }
  return {found, lo};
}

// Works only on a value the table alone holds, so no other Text sees the digits change.
bool tVarArray::step_whole_number(std::int32_t index, int step) {
  if (index <= kIgnoreSpacesSlot) return false;
  TVariableTable& entry = entries_[static_cast<std::size_t>(index)];
  ValueFacts& facts = entry.facts;
  // Negative numbers, and steps that change the number of digits, are written anew.
  if (!facts.whole_digits || facts.number != ValueFacts::Number::kKnown || facts.number_value < 0 ||
      (step < 0 && facts.number_value < 1)) {
    return false;
  }
  const std::size_t size = entry.Value.size();
  char16_t* const digits = entry.Value.characters_if_sole();
  if (!digits) return false;
  const char16_t carried = step > 0 ? u'9' : u'0';
  std::size_t at = size;
  while (at > 0 && digits[at - 1] == carried) --at;
  if (at == 0) return false;  // all nines up, or all zeros down
  // "1" down to "0" keeps its length and is allowed; "10" or "100" down would need a leading zero
  // dropped.
  if (step < 0 && at == 1 && digits[0] == u'1' && size > 1) return false;  // 10 down to 9
  digits[at - 1] = static_cast<char16_t>(digits[at - 1] + step);
  for (std::size_t k = at; k < size; ++k) digits[k] = step > 0 ? u'0' : u'9';
  entry.LastSet = host_ ? host_->tick_count() : 0;
  facts.number_value += step;
  // The digits start with a digit, so they can reach no name while every name starts with a letter
  // or underscore.
  facts.plain_layout = !names_start_otherwise_ && !arguments_start_otherwise_ ? layout_ : 0;
  return true;
}

void tVarArray::assign(std::int32_t index, Text value) {
  // The pending line text would otherwise replace this value on the next read.
  if (index == kLineNumberSlot) line_text_due_ = false;  // the value written wins
  TVariableTable& entry = entries_[static_cast<std::size_t>(index)];
  entry.Value = std::move(value);
  entry.LastSet = host_ ? host_->tick_count() : 0;
  note_written(index);
}

void tVarArray::assign(std::int32_t index, std::u16string_view value) {
  // The pending line text is made first so the comparison below sees the slot's current text.
  if (index == kLineNumberSlot && line_text_due_) make_line_text();
  TVariableTable& entry = entries_[static_cast<std::size_t>(index)];
  // An unchanged value only refreshes LastSet; its facts and the layout are kept.
  if (entry.Value == value) {
    entry.LastSet = host_ ? host_->tick_count() : 0;
    return;
  }
  assign(index, Text(value));
}

// A new name goes into three places in order: the entry array, the sorted index at the position
// FindVariable gives, then the hash, which reads the pushed entry.
void AssignVariable(tVarArray& table, std::u16string_view name, Text value) {
  if (table.trimming()) name = trim(name);
  const std::int32_t existing = table.find_entry(name);
  if (existing >= 0) {
    table.assign(existing, std::move(value));
    return;
  }
  const std::uint32_t now = table.host_ ? table.host_->tick_count() : 0;
  const FoundVariable found = FindVariable(table, name);
  const Text key(to_upper_ascii(name));
  const std::int32_t index = table.count();
  // The upper-cased key Text is shared by the entry and the index item.
  table.entries_.push_back(TVariableTable{key, std::move(value), 0, now, {}});
  table.index_.items.insert(table.index_.items.begin() + found.position, tMySL::Item{key, TVarData{index}});
  table.add_to_hash(index);
  table.note_written(index);
}

// Only the lookup trims here; the Text overload trims the raw name itself.
void AssignVariable(tVarArray& table, std::u16string_view name, std::u16string_view value) {
  // A value that does not change keeps its stored text: nothing is allocated.
  const std::int32_t existing = table.find_entry(table.trimming() ? trim(name) : name);
  if (existing >= 0) {
    table.assign(existing, value);
    return;
  }
  AssignVariable(table, name, Text(value));
}

// The name runs from after the slash to the first `=`, so "/a=b=c" gives name "a" and value "b=c",
// and "/=x" an empty name.
std::vector<CommandLineVariable> parse_command_line_variables(std::span<const std::u16string> arguments) {
  std::vector<CommandLineVariable> variables;
  for (const std::u16string& argument : arguments) {
    if (argument.empty() || argument[0] != u'/') continue;
    const std::size_t equals = argument.find(u'=');
    if (equals == std::u16string::npos) continue;
    variables.push_back({argument.substr(1, equals - 1), Text(std::u16string_view(argument).substr(equals + 1))});
  }
  return variables;
}

}  // namespace dorovev
