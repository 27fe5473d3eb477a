// The Yes/No question of Ask>, with its time-out, which the main window's idle timer
// counts down.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/process_state.h"

namespace dorovev::ui {

// Shows the question in the foreground and gives true for Yes and false for No, the
// close button or Esc. `timeout` milliseconds (0 for none) answer Yes on their own, as
// `ask_timeout_tick` counts them. The box closes early, giving nothing, when `*stop`
// becomes true, or when the system refused the window.
std::optional<bool> ask_question(ProcessState& process, std::u16string_view caption, std::u16string_view prompt,
                                 std::int32_t timeout, const bool* stop);

// One tick of the main window's idle timer, once a second.
void ask_timeout_tick(ProcessState& process) noexcept;

}  // namespace dorovev::ui
