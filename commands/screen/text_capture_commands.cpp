// GetTextAtPoint>, GetTextInRect>, GetWindowTextEx> and WaitScreenText>: the text other
// programs draw, read through the text-capture library that the host loaded for the run.
// The commands only prepare the library's arguments and hand out what it gives back.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/screen/screen_handlers.h"
#include "commands/screen/text_capture/text_capture_api.h"
#include "commands/windows/window_lookup.h"
#include "engine/dispatch.h"
#include "engine/poll_wait.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "platform/win32/foreground.h"
#include "values/number_readers.h"

namespace dorovev::screen {
namespace {

enum class CaptureMode { kPoint, kRectangle };

// WaitScreenText> reads the whole screen again on a timer: 5 milliseconds apart at the
// least, and so that reading takes at most a fiftieth of the time (a reading of a busy
// screen takes long).
constexpr std::uint64_t kShortestLookGap = 5;
constexpr std::uint64_t kLookShare = 50;

struct Library {
  text_capture::GetWordEnableCapFunction enable;
  text_capture::GetRealWindowFunction real_window;
  text_capture::GetWordFunction word;
  text_capture::GetRectWordFunction rect_word;
};

template <typename Proc>
Proc entry(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

std::optional<Library> entry_points(HMODULE module) {
  Library library{entry<text_capture::GetWordEnableCapFunction>(module, text_capture::kGetWordEnableCapName),
                  entry<text_capture::GetRealWindowFunction>(module, text_capture::kGetRealWindowName),
                  entry<text_capture::GetWordFunction>(module, text_capture::kGetWordName),
                  entry<text_capture::GetRectWordFunction>(module, text_capture::kGetRectWordName)};
  if (!library.enable || !library.real_window || !library.word || !library.rect_word) return std::nullopt;
  return library;
}

// The text the library left in the buffer, up to its terminating null and never past the
// buffer's end.
std::u16string buffer_text(const std::vector<char16_t>& buffer) {
  std::size_t length = 0;
  while (length < buffer.size() && buffer[length] != u'\0') ++length;
  return std::u16string(buffer.data(), length);
}

// The library answers true in the low byte of its result.
bool library_true(BOOL result) { return (static_cast<std::uint32_t>(result) & 0xFF) != 0; }

// Captures at a point ("x,y,text variable,position variable") or in a rectangle ("left,
// top,right,bottom,text variable") and assigns what the parameters name. Nothing when the
// library or one of its entry points is missing.
std::optional<std::u16string> capture(RunContext& run, std::u16string_view parameters, CaptureMode mode) {
  const auto module = static_cast<HMODULE>(run.process.text_capture_library);
  if (!module) {
    run.report_runtime_error(translate(u"Unable to load Text Capture Library"), MessageKind::kInformation,
                             MessageButtons::kOk);
    return std::nullopt;
  }
  const std::optional<Library> library = entry_points(module);
  if (!library) return std::nullopt;
  const auto number = [&run](std::u16string_view text) { return read_integer_or_zero(run.resolve(text).view()); };
  std::vector<char16_t> buffer(text_capture::kBufferBytes / sizeof(char16_t), u'\0');
  auto* const characters = reinterpret_cast<wchar_t*>(buffer.data());
  std::u16string text;
  std::u16string_view text_variable;
  library->enable(1);
  if (mode == CaptureMode::kPoint) {
    const auto [x_text, y_text, variable, position_variable] = split_fields<4>(parameters);
    const std::int32_t x = number(x_text);
    const std::int32_t y = number(y_text);
    int position = 0;
    const LONG_PTR found = library->real_window(x, y, x, y, characters, text_capture::kBufferBytes, &position);
    if (library_true(library->word(found))) text = buffer_text(buffer);
    AssignVariable(run.variables, position_variable, decimal(position));
    text_variable = variable;
  } else {
    const auto [left, top, right, bottom, variable] = split_fields<5>(parameters);
    if (library_true(library->rect_word(0, number(left), number(top), number(right), number(bottom), characters,
                                        text_capture::kBufferBytes))) {
      text = buffer_text(buffer);
    }
    text_variable = variable;
  }
  library->enable(0);
  AssignVariable(run.variables, text_variable, text);
  return text;
}

void get_text_at_point(RunContext& run, std::u16string_view parameters) {
  capture(run, parameters, CaptureMode::kPoint);
}

void get_text_in_rect(RunContext& run, std::u16string_view parameters) {
  capture(run, parameters, CaptureMode::kRectangle);
}

// The window is brought to the front for the capture, and the window that was there
// before is brought back afterwards.
void get_window_text_ex(RunContext& run, std::u16string_view parameters) {
  const CommaSplit split = split_at_first_comma(parameters);
  const std::optional<HWND> window = windows::resolve_window(run, run.resolve(split.first).view());
  if (!window) return;
  const HWND previous = ::GetForegroundWindow();
  win32::force_foreground(*window);
  RECT frame{};
  if (::GetWindowRect(*window, &frame)) {
    const std::u16string rectangle = decimal(frame.left) + u"," + decimal(frame.top) + u"," + decimal(frame.right) +
                                     u"," + decimal(frame.bottom) + u"," + std::u16string(split.rest);
    capture(run, rectangle, CaptureMode::kRectangle);
  }
  if (previous) win32::force_foreground(previous);
}

void wait_screen_text(RunContext& run, std::u16string_view parameters) {
  const Text sought = run.resolve(parameters);
  const std::u16string whole_screen = u"0,0," + decimal(::GetSystemMetrics(SM_CXSCREEN)) + u"," +
                                      decimal(::GetSystemMetrics(SM_CYSCREEN)) + u",res";
  PollOptions options;
  options.timeout = real_seconds_setting(run, u"WST_TIMEOUT");
  options.shortest_gap = kShortestLookGap;
  options.look_share = kLookShare;
  AssignVariable(run.variables, u"WST_RESULT", u"TRUE");
  // A text found in the pass that used up the time is found all the same: the time-out is
  // tested after the look.
  const auto found = [&] {
    const std::u16string captured = capture(run, whole_screen, CaptureMode::kRectangle).value_or(std::u16string());
    return !sought.view().empty() && captured.find(sought.view()) != std::u16string::npos;
  };
  if (poll_until(run, options, found) == PollEnd::kTimedOut) AssignVariable(run.variables, u"WST_RESULT", u"FALSE");
}

}  // namespace

void bind_text_capture_commands(CommandTable& table) {
  using namespace codes;
  table.add(u"GTA"_code, get_text_at_point);
  table.add(u"GTI"_code, get_text_in_rect);
  table.add(u"GWE"_code, get_window_text_ex);
  table.add(u"WST"_code, wait_screen_text);
}

}  // namespace dorovev::screen
