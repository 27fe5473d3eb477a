// GetPixelColor>, WaitPixelColor>, WaitCursorChanged>, GetScreenRes> and ScreenCapture>.
// The waits look until their condition holds, the time-out passes or a stop is requested,
// serving the message queue in between (engine/poll_wait.h). Nothing announces a change of
// a pixel or of another program's cursor, so they look on a timer, kLookGap milliseconds
// apart, which keeps a wait's cost small.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "commands/screen/screen_capture.h"
#include "commands/screen/screen_handlers.h"
#include "engine/dispatch.h"
#include "engine/poll_wait.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "platform/win32/unique_handle.h"
#include "values/number_format.h"
#include "values/number_readers.h"

namespace dorovev::screen {
namespace {

constexpr std::uint64_t kLookGap = 10;

// The colour at a point of the screen as scripts see it: -1 off the screen.
std::int32_t pixel_colour(HDC screen, std::int32_t x, std::int32_t y) {
  if (!screen) return -1;
  return static_cast<std::int32_t>(::GetPixel(screen, x, y));
}

std::int32_t pixel_colour(std::int32_t x, std::int32_t y) {
  const win32::UniqueScreenDc screen(::GetDC(nullptr));
  return pixel_colour(screen.get(), x, y);
}

// The cursor that the foreground window's thread shows; 0 when no window has the
// foreground. Another thread's cursor is read while this thread's input is joined to it.
HCURSOR current_cursor() {
  const HWND foreground = ::GetForegroundWindow();
  const DWORD thread = foreground ? ::GetWindowThreadProcessId(foreground, nullptr) : 0;
  if (thread == 0) return nullptr;
  const DWORD own = ::GetCurrentThreadId();
  if (thread == own) return ::GetCursor();
  const bool attached = ::AttachThreadInput(own, thread, TRUE) != FALSE;
  const HCURSOR cursor = ::GetCursor();
  if (attached) ::AttachThreadInput(own, thread, FALSE);
  return cursor;
}

std::int32_t resolved_number(RunContext& run, std::u16string_view text) {
  return read_integer_or_zero(run.resolve(text).view());
}

void get_pixel_color(RunContext& run, std::u16string_view parameters) {
  const auto [x, y, variable] = split_fields<3>(parameters);
  AssignVariable(run.variables, variable, decimal(pixel_colour(resolved_number(run, x), resolved_number(run, y))));
}

void wait_pixel_color(RunContext& run, std::u16string_view parameters) {
  const auto [colour_text, x_text, y_text, timeout_text] = split_fields<4>(parameters);
  const std::int32_t colour = resolved_number(run, colour_text);
  const std::int32_t x = resolved_number(run, x_text);
  const std::int32_t y = resolved_number(run, y_text);
  PollOptions options;
  options.timeout = whole_seconds_timeout(run.resolve(timeout_text).view());
  options.shortest_gap = kLookGap;
  AssignVariable(run.variables, u"WPC_RESULT", u"TRUE");
  // One device context serves every look of the wait.
  const win32::UniqueScreenDc screen(::GetDC(nullptr));
  const auto matches = [&] {
    const std::int32_t seen = pixel_colour(screen.get(), x, y);
    return seen >= 0 && seen == colour;
  };
  if (poll_until(run, options, matches) == PollEnd::kTimedOut) AssignVariable(run.variables, u"WPC_RESULT", u"FALSE");
}

void wait_cursor_changed(RunContext& run, std::u16string_view parameters) {
  PollOptions options;
  options.timeout = real_seconds_timeout(run.resolve(parameters).view(), run.platform.decimal_separator());
  options.shortest_gap = kLookGap;
  AssignVariable(run.variables, u"WCC_RESULT", u"TRUE");
  const HCURSOR noted = current_cursor();
  const auto changed = [noted] {
    const HCURSOR cursor = current_cursor();
    return cursor && cursor != noted;
  };
  if (poll_until(run, options, changed) == PollEnd::kTimedOut) AssignVariable(run.variables, u"WCC_RESULT", u"FALSE");
}

void get_screen_res(RunContext& run, std::u16string_view parameters) {
  const auto [width, height] = split_fields<2>(parameters);
  AssignVariable(run.variables, width, decimal(::GetSystemMetrics(SM_CXSCREEN)));
  AssignVariable(run.variables, height, decimal(::GetSystemMetrics(SM_CYSCREEN)));
}

void screen_capture(RunContext& run, std::u16string_view parameters) {
  const auto [left, top, right, bottom, file_name] = split_fields<5>(parameters);
  const CaptureResult result =
      capture_screen(run.platform, resolved_number(run, left), resolved_number(run, top), resolved_number(run, right),
                     resolved_number(run, bottom), run.resolve(file_name).view());
  AssignVariable(run.variables, u"SCREENCAP_RESULT", decimal(static_cast<std::int32_t>(result)));
}

}  // namespace

void bind_pixel_commands(CommandTable& table) {
  using namespace codes;
  table.add(u"GPC"_code, get_pixel_color);
  table.add(u"WPC"_code, wait_pixel_color);
  table.add(u"WCC"_code, wait_cursor_changed);
  table.add(u"GSR"_code, get_screen_res);
  table.add(u"SCP"_code, screen_capture);
}

}  // namespace dorovev::screen
