// The runtime's message dialog.
#include "ui/message_dialog.h"

#include "engine/run_context.h"
#include "ui/answer_box.h"
#include "ui/foreground_return.h"

namespace dorovev::ui {
namespace {

// Fills an AnswerRequest from the title, text, kind and button set and runs it as a topmost answer
// box. icon_of maps the kind to a stock system icon, button pairs a result code with its
// translated caption, and the box's result maps back to a MessageButton, with the foreground
// returned afterwards.
const wchar_t* icon_of(MessageKind kind) {
  switch (kind) {
    case MessageKind::kWarning: return IDI_WARNING;
    case MessageKind::kError: return IDI_ERROR;
    case MessageKind::kInformation: return IDI_INFORMATION;
    case MessageKind::kPlain: return nullptr;
  }
  // A value outside the enumeration also gets no icon.
  return nullptr;
}

AnswerButton button(int result, std::u16string_view caption) { return {result, std::u16string(translate(caption))}; }

}  // namespace

std::optional<MessageButton> show_message_dialog(std::u16string_view title, std::u16string_view text, MessageKind kind,
                                  MessageButtons buttons) {
  AnswerRequest request;
  request.caption = std::u16string(title);
  request.text = std::u16string(text);
  request.icon = icon_of(kind);
  request.topmost = true;
  switch (buttons) {
    case MessageButtons::kOk:
      request.buttons = {button(kResultOk, u"OK")};
      // cancel_result is what Esc and the close button give, here the only button.
      request.cancel_result = kResultOk;
      break;
    case MessageButtons::kOkAbort:
      request.buttons = {button(kResultOk, u"OK"), button(kResultAbort, u"Abort")};
      request.cancel_result = kResultOk;
      break;
    case MessageButtons::kAbortIgnore:
      request.buttons = {button(kResultAbort, u"Abort"), button(kResultIgnore, u"Ignore")};
      // Esc chooses Ignore, which lets the macro go on.
      request.cancel_result = kResultIgnore;
      break;
  }
  // Declared before the box, so it is destroyed after it.
  const ForegroundReturn foreground;
  AnswerBox box;
  if (!box.create(request)) return std::nullopt;
  switch (box.ask()) {
    case kResultAbort: return MessageButton::kAbort;
    case kResultIgnore: return MessageButton::kIgnore;
    // Every other result, OK included, maps to kOk.
    default: return MessageButton::kOk;
  }
}

}  // namespace dorovev::ui
