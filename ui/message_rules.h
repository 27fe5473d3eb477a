// The rules of the message, input and ask windows that need no window system: how their
// commands split their parameters, where a message window goes, and the ask time-out's
// count of idle-timer ticks. Built into the native unit tests and a fuzzer as well.
#pragma once

#include <cstdint>
#include <string_view>

namespace dorovev::ui {

// Input>name,prompt[,default]: the name runs to the first comma, the prompt to the next
// one, and the default is all the rest, commas included. A prompt needs a variable to
// carry a comma; a default does not.
struct InputParameters {
  std::u16string_view name;
  std::u16string_view prompt;
  std::u16string_view default_text;
};
InputParameters split_input_parameters(std::u16string_view parameters) noexcept;

// Ask>prompt,name: the prompt runs to the first comma, the name is all the rest.
struct AskParameters {
  std::u16string_view prompt;
  std::u16string_view name;
};
AskParameters split_ask_parameters(std::u16string_view parameters) noexcept;

// A window's outer rectangle in screen pixels.
struct Placement {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The size and position settings of a message, as the script's variables hold them.
struct MessageSettings {
  std::u16string_view width;   // MSG_WIDTH: 0 or not a number keeps the current width
  std::u16string_view height;  // MSG_HEIGHT: likewise
  std::u16string_view left;    // MSG_XPOS: a number, or exactly "CENTER"
  std::u16string_view top;     // MSG_YPOS: likewise
  bool centred = false;        // MSG_CENTERED is "1": centre whatever the positions say
  // MSG_MEMPOS is "1" and the window was already open: it keeps its size and place
  // (centring still applies).
  bool keep = false;
};

// Where a message window whose rectangle is `current` goes on a screen of the given size.
// A centred window's left is screen width div 2 - width div 2, each half truncated on its
// own, and likewise its top. The result is not clipped to the screen: a script may put the
// window anywhere, and a size the system finds too small or too large it adjusts itself.
Placement place_message(const Placement& current, std::int32_t screen_width, std::int32_t screen_height,
                        const MessageSettings& settings) noexcept;

// The ask time-out counts down on the idle timer, which ticks once a second: armed with
// n x 1000 milliseconds it answers on the (n+1)-th tick, and on every tick after that
// until it is disarmed (an answer that finds no open question does nothing).
class AskCountdown {
 public:
  // A time-out of 0 leaves the countdown disarmed; any other value arms it.
  void arm(std::int32_t milliseconds) noexcept;
  void disarm() noexcept { armed_ = false; }
  bool armed() const noexcept { return armed_; }
  // One tick of the idle timer; true when the open question is to be answered now.
  bool tick() noexcept;

 private:
  bool armed_ = false;
  std::int64_t remaining_ = 0;  // wide enough that counting down never wraps
};

}  // namespace dorovev::ui
