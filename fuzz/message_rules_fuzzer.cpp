// Fuzzes the rules of the message, input and ask commands. The input is UTF-16 text: the
// parameters of Input> and Ask>, then, after U+0001 each, the width, height, left and top
// settings of a message. Checks that each split puts the parameters back together, that
// a name or prompt never holds a comma, and that placement keeps what it is told to keep.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/message_rules.h"

using namespace dorovev::ui;

namespace {

std::vector<std::u16string_view> fields(std::u16string_view text) {
  std::vector<std::u16string_view> pieces;
  for (;;) {
    const std::size_t end = text.find(u'\u0001');
    pieces.push_back(text.substr(0, end));
    if (end == std::u16string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

void check_splits(std::u16string_view parameters) {
  const InputParameters input = split_input_parameters(parameters);
  if (input.name.find(u',') != std::u16string_view::npos || input.prompt.find(u',') != std::u16string_view::npos) {
    __builtin_trap();
  }
  std::u16string joined(input.name);
  const std::size_t commas = parameters.find(u',') == std::u16string_view::npos ? 0
                             : parameters.find(u',', parameters.find(u',') + 1) == std::u16string_view::npos ? 1
                                                                                                              : 2;
  if (commas >= 1) joined.append(u",").append(input.prompt);
  if (commas == 2) joined.append(u",").append(input.default_text);
  if (joined != parameters) __builtin_trap();

  const AskParameters ask = split_ask_parameters(parameters);
  if (ask.prompt.find(u',') != std::u16string_view::npos) __builtin_trap();
  std::u16string asked(ask.prompt);
  if (commas >= 1) asked.append(u",").append(ask.name);
  if (asked != parameters) __builtin_trap();
}

void check_placement(const std::vector<std::u16string_view>& pieces) {
  MessageSettings settings;
  settings.width = pieces.size() > 1 ? pieces[1] : u"";
  settings.height = pieces.size() > 2 ? pieces[2] : u"";
  settings.left = pieces.size() > 3 ? pieces[3] : u"";
  settings.top = pieces.size() > 4 ? pieces[4] : u"";
  const Placement current{-3, 7, 273, 200};
  settings.keep = true;
  const Placement kept = place_message(current, 1280, 1024, settings);
  if (kept.left != current.left || kept.top != current.top || kept.width != current.width ||
      kept.height != current.height) {
    __builtin_trap();
  }
  settings.keep = false;
  settings.centred = true;
  const Placement centred = place_message(current, 1280, 1024, settings);
  if (centred.left != 640 - centred.width / 2 || centred.top != 512 - centred.height / 2) __builtin_trap();
  settings.centred = false;
  (void)place_message(current, -2147483647 - 1, 2147483647, settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const std::vector<std::u16string_view> pieces = fields(text);
  check_splits(pieces[0]);
  check_placement(pieces);
  return 0;
}
