// GCB, PUT and WCB: the clipboard's text, read, replaced and waited for. They fail
// silently: a clipboard that another program holds open or that holds no text leaves
// things as they were.
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

#include "commands/system/program_handlers.h"
#include "engine/dispatch.h"
#include "engine/poll_wait.h"
#include "engine/run_context.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide.h"

namespace dorovev {
namespace {

using win32::OpenClipboard;

// The text up to its terminating null, never past the end of the memory that holds it.
std::optional<std::u16string> clipboard_text() {
  if (!::IsClipboardFormatAvailable(CF_UNICODETEXT)) return std::nullopt;
  const OpenClipboard clipboard;
  if (!clipboard) return std::nullopt;
  const HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
  if (!data) return std::nullopt;
  const win32::UniqueGlobalLock locked = win32::lock_global(data);
  if (!locked) return std::nullopt;
  const auto* characters = static_cast<const char16_t*>(locked.get().data);
  const std::size_t room = ::GlobalSize(data) / sizeof(char16_t);
  std::size_t length = 0;
  while (length < room && characters[length] != u'\0') ++length;
  return std::u16string(characters, length);
}

void set_clipboard_text(std::u16string_view text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  win32::UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
  if (!memory) return;
  {
    const win32::UniqueGlobalLock locked = win32::lock_global(memory.get());
    if (!locked) return;
    auto* target = static_cast<char16_t*>(locked.get().data);
    std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
    target[text.size()] = u'\0';
  }
  const OpenClipboard clipboard;
  // The clipboard owns the memory once it is set; until then it is ours to free.
  if (clipboard && ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, memory.get())) memory.release();
}

void get_clipboard_command(RunContext& run, std::u16string_view parameters) {
  if (const std::optional<std::u16string> text = clipboard_text()) AssignVariable(run.variables, parameters, *text);
}

void put_clipboard_command(RunContext& run, std::u16string_view parameters) {
  const Text text = run.resolve(parameters);
  if (::GetOpenClipboardWindow()) return;
  set_clipboard_text(text.view());
}

// Waits until no window holds the clipboard open. Nothing announces that the clipboard
// was let go, so the wait looks every 10 milliseconds (each look is a trip to the window
// server). The queue keeps running between looks, so the stop key ends a wait for a
// program that never lets the clipboard go.
void wait_clipboard_command(RunContext& run, std::u16string_view) {
  PollOptions options;
  options.shortest_gap = 10;
  poll_until(run, options, [] { return ::GetOpenClipboardWindow() == nullptr; });
}

}  // namespace

void bind_clipboard_commands(CommandTable& table) {
  using namespace codes;
  table.add(u"GCB"_code, get_clipboard_command);
  table.add(u"PUT"_code, put_clipboard_command);
  table.add(u"WCB"_code, wait_clipboard_command);
}

}  // namespace dorovev
