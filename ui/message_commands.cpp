// The message, input and ask commands. None of them reports a runtime error: bad
// settings count as 0, and a window the system refuses is not shown.
//
// Every setting is read as the text `%NAME%` resolves to, so a setting the script never
// made reads as its own reference text: never "1", never "0", and 0 as a number. Each
// command reads its settings in one place, `*_settings` below.
//
// Unattended, each command writes one line to the unattended log and is answered as a
// person who accepts everything would: the message window of Message> is shown as usual,
// MessageModal> closes at once, Input> gives its default text and Ask> answers Yes.
#include "ui/message_commands.h"

#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "engine/timeout_readers.h"
#include "platform/win32/unattended.h"
#include "platform/win32/win32_platform.h"
#include "ui/ask_question.h"
#include "ui/input_box.h"
#include "ui/message_rules.h"
#include "ui/message_window.h"
#include "values/clock_format.h"
#include "values/number_readers.h"
#include "values/short_date.h"

namespace dorovev {
namespace {

using namespace codes;

std::u16string application_title(RunContext& run) {
  if (const auto* platform = dynamic_cast<const win32::Win32Platform*>(&run.platform)) {
    return platform->application_title();
  }
  return u"Dorovev";
}

// The date in the short date format and the time in the long time format.
std::u16string date_line(RunContext& run) {
  Platform& platform = run.platform;
  const LocalTime now = platform.local_time();
  return format_short_date(calendar_date(now), platform.short_date_format()) + u" " +
         format_time_picture(now, platform.long_time_format(), platform.time_designators());
}

// The size and position settings are kept as texts: the request reads them as it needs.
struct MessageSettingTexts {
  std::u16string width, height, left, top;
};

void show_message_command(RunContext& run, std::u16string_view parameters, bool modal) {
  const Text text = run.resolve(parameters);
  const bool unattended = win32::unattended();
  if (unattended) win32::log_unattended("message", "OK", text.view());
  const MessageSettingTexts texts{run.setting(u"MSG_WIDTH").str(), run.setting(u"MSG_HEIGHT").str(),
                                  run.setting(u"MSG_XPOS").str(), run.setting(u"MSG_YPOS").str()};
  ui::MessageRequest request;
  request.caption = application_title(run) + u" " + std::u16string(translate(u"Message"));
  request.text = text.str();
  request.date_line = date_line(run);
  request.settings.width = texts.width;
  request.settings.height = texts.height;
  request.settings.left = texts.left;
  request.settings.top = texts.top;
  request.settings.centred = run.setting_is_on(u"MSG_CENTERED");
  request.keep_place = run.setting_is_on(u"MSG_MEMPOS");
  request.stay_on_top = run.setting_is_on(u"MSG_STAYONTOP");
  request.new_window = run.setting_is_on(u"MSG_MULTI");
  request.modal = modal;
  request.unattended = unattended;
  request.stop = &run.process.stop_requested;
  ui::show_message(run.process, request);
}

void message(RunContext& run, std::u16string_view parameters) { show_message_command(run, parameters, false); }
void message_modal(RunContext& run, std::u16string_view parameters) { show_message_command(run, parameters, true); }

ui::InputRequest input_settings(RunContext& run) {
  ui::InputRequest request;
  request.password = run.setting_is_on(u"INPUT_PASSWORD");
  const std::u16string browse = run.setting(u"INPUT_BROWSE").str();
  if (browse == u"0") {
    request.browse = ui::BrowseFor::kNothing;
  } else if (read_integer_or_zero(browse) == 2) {
    request.browse = ui::BrowseFor::kFolder;
  }
  request.timeout = milliseconds_setting(run, u"INPUT_TIMEOUT").value_or(0);
  return request;
}

void input(RunContext& run, std::u16string_view parameters) {
  const ui::InputParameters pieces = ui::split_input_parameters(parameters);
  ui::InputRequest request = input_settings(run);
  request.caption = application_title(run) + u" " + std::u16string(translate(u"Input"));
  request.prompt = run.resolve(pieces.prompt).str();
  request.default_text = run.resolve(pieces.default_text).str();
  request.stop = &run.process.stop_requested;
  if (win32::unattended()) {
    win32::log_unattended("input", "OK Cancel", request.prompt);
    AssignVariable(run.variables, pieces.name, request.default_text);
    return;
  }
  // A stop while the box is open leaves the variable as it was.
  if (const std::optional<std::u16string> answer = ui::ask_for_input(request)) {
    AssignVariable(run.variables, pieces.name, *answer);
  }
}

void ask(RunContext& run, std::u16string_view parameters) {
  const ui::AskParameters pieces = ui::split_ask_parameters(parameters);
  const Text prompt = run.resolve(pieces.prompt);
  if (win32::unattended()) {
    win32::log_unattended("ask", "Yes No", prompt.view());
    AssignVariable(run.variables, pieces.name, std::u16string_view(u"YES"));
    return;
  }
  const std::int32_t timeout = milliseconds_setting(run, u"ASK_TIMEOUT").value_or(0);
  if (const std::optional<bool> yes =
          ui::ask_question(run.process, application_title(run), prompt.view(), timeout, &run.process.stop_requested)) {
    AssignVariable(run.variables, pieces.name, std::u16string_view(*yes ? u"YES" : u"NO"));
  }
}

}  // namespace

void register_message_commands(CommandTable& table) {
  table.add(u"MSG"_code, message);
  table.add(u"MDL"_code, message_modal);
  table.add(u"INP"_code, input);
  table.add(u"ASK"_code, ask);
}

}  // namespace dorovev
