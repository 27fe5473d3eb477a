// The ask box and its time-out. Both are touched only from the GUI thread: the idle
// timer's tick arrives through the question's own modal loop.
#include "ui/ask_question.h"

#include "engine/run_context.h"
#include "ui/answer_box.h"
#include "ui/foreground_return.h"
#include "ui/message_rules.h"

namespace dorovev::ui {
namespace {

// The question open now and its countdown: the process's, since the main window's idle
// timer, which serves every run, counts it down.
struct AskTable final : ProcessTable {
  AskCountdown countdown;
  AnswerBox* open_question = nullptr;
};

// The countdown and the open box are one question's for its lifetime, whatever leaves it.
class OpenQuestion {
 public:
  OpenQuestion(AskTable& table, AnswerBox& box, std::int32_t timeout) noexcept : table_(table) {
    table_.countdown.arm(timeout);
    table_.open_question = &box;
  }
  ~OpenQuestion() {
    table_.open_question = nullptr;
    table_.countdown.disarm();
  }
  OpenQuestion(const OpenQuestion&) = delete;
  OpenQuestion& operator=(const OpenQuestion&) = delete;

 private:
  AskTable& table_;
};

}  // namespace

std::optional<bool> ask_question(ProcessState& process, std::u16string_view caption, std::u16string_view prompt,
                                 std::int32_t timeout, const bool* stop) {
  AnswerRequest request;
  request.caption = std::u16string(caption);
  request.text = std::u16string(prompt);
  request.icon = IDI_QUESTION;
  request.buttons = {{kResultYes, std::u16string(translate(u"&Yes"))}, {kResultNo, std::u16string(translate(u"&No"))}};
  request.cancel_result = kResultNo;
  const ForegroundReturn foreground;
  AnswerBox box;
  if (!box.create(request)) return std::nullopt;
  const OpenQuestion open(process.table<AskTable>(), box, timeout);
  const int result = box.ask(stop);
  if (stop && *stop) return std::nullopt;
  return result == kResultYes;
}

void ask_timeout_tick(ProcessState& process) noexcept {
  AskTable& table = process.table<AskTable>();
  if (table.countdown.tick() && table.open_question) table.open_question->end_modal(kResultYes);
}

}  // namespace dorovev::ui
