// The run context and the runtime-error report.
#include "engine/run_context.h"

#include <string>

#include "engine/script_extensions.h"
#include "values/number_format.h"

namespace dorovev {

// The variable table reads the system through the platform, and braced expressions go to the run's
// own evaluator unless one is passed in.
RunContext::RunContext(Platform& platform_, ProcessState& process_, ExpressionEvaluator* evaluator)
    : platform(platform_), process(process_), variables(&platform_, evaluator ? evaluator : &expressions_) {}

void RunContext::report_runtime_error(std::u16string_view message, MessageKind kind, MessageButtons buttons) {
  // Errors are silenced only when IGNOREERRORS expands to exactly "1"; any other value, or none
  // set, still shows the report.
  if (!setting_is_on(u"IGNOREERRORS")) report_line(message, kind, buttons);
}

void RunContext::report_line(std::u16string_view message, MessageKind kind, MessageButtons buttons) {
  std::u16string text(translate(u"Line"));
  text += u": ";
  text += decimal(variables.line_number());
  text += u' ';
  text += message;
  // Only the Abort button matters; any other answer lets the run go on.
  if (platform.show_message_dialog(text, kind, buttons) == MessageButton::kAbort) stop_macro();
}

void RunContext::show_message(std::u16string_view text, MessageKind kind) {
  platform.show_message_dialog(text, kind, MessageButtons::kOk);
}

Text RunContext::setting(std::u16string_view name) const {
  std::u16string reference(u"%");
  reference += name;
  reference += u'%';
  // The name "LOGFILE" becomes "%LOGFILE%", which is expanded as command parameters are.
  return resolve(reference);
}

bool RunContext::setting_is_on(std::u16string_view name) const { return setting(name) == std::u16string_view(u"1"); }

// A variable that was never set expands to its own reference text.
std::optional<Text> RunContext::defined_setting(std::u16string_view name) const {
  Text value = setting(name);
  const std::u16string_view text = value.view();
  // For the name "X", the value "%X%" has size 3 = 1 + 2, starts and ends with '%' and holds "X"
  // between them, so it counts as never set.
  const bool own_reference = text.size() == name.size() + 2 && text.front() == u'%' && text.back() == u'%' &&
                             text.substr(1, name.size()) == name;
  if (own_reference) return std::nullopt;
  return value;
}

void RunContext::report_file_fault(std::u16string_view message, std::u16string_view path) {
  std::u16string text(translate(message));
  text += u' ';
  text += path;
  report_runtime_error(text);
}

void RunContext::stop_macro() {
  process.stop_requested = true;
  // The stop flag is set before the extensions release what they hold on stop.
  if (extensions) extensions->release_on_stop();
}

// The text comes back unchanged, so the English text always stands.
std::u16string_view translate(std::u16string_view text) noexcept { return text; }

}  // namespace dorovev
