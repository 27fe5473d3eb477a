// Event registrations and their poll.
#include "engine/events.h"

#include "engine/dispatch.h"
#include "engine/run_context.h"
#include "engine/script_extensions.h"
#include "values/ascii.h"
#include "values/comma_split.h"
#include "values/number_readers.h"

namespace dorovev {
namespace {

using namespace codes;

// Virtual keys of the modifiers, as the system numbers them.
constexpr std::int32_t kShiftKey = 0x10;
constexpr std::int32_t kControlKey = 0x11;
constexpr std::int32_t kAltKey = 0x12;
constexpr std::int32_t kLeftWindowsKey = 0x5B;
constexpr std::int32_t kRightWindowsKey = 0x5C;

void on_event(RunContext& run, std::u16string_view parameters) {
  // The first three commas separate the fields; the handler is all that follows the third.
  const auto [kind, first, second, handler] = split_fields<4>(parameters);
  // A kind name that matches none gives kUnknown; the registration is still stored, but it never
  // fires.
  EventRegistration event{event_kind(run.resolve(kind).view()), run.resolve(first), run.resolve(second),
                          run.resolve(handler), {}};
  if (event.kind == EventKind::kDialogChange) {
    // Built once here. For example, "MyDlg" and "btnOk" give "MYDLG:BTNOK"; find_change compares
    // ignoring case in any event.
    event.change_entry = to_upper_ascii(event.first.view()) + u":" + to_upper_ascii(event.second.view());
  }
  // Nothing checks for duplicates, so registering the same event twice tests and can fire it twice
  // per poll.
  run.events.push_back(std::move(event));
}

ModifierKeys modifier_keys(ScriptExtensions& extensions) {
  ModifierKeys keys;
  keys.shift = extensions.key_is_down(kShiftKey);
  keys.control = extensions.key_is_down(kControlKey);
  keys.alt = extensions.key_is_down(kAltKey);
  keys.windows = extensions.key_is_down(kLeftWindowsKey) || extensions.key_is_down(kRightWindowsKey);
  return keys;
}

// The first entry of the change list that names the dialog object, ignoring case.
std::vector<std::u16string>::iterator find_change(std::vector<std::u16string>& changes,
                                                  const EventRegistration& event) {
  // Stops at the first match, so one poll consumes at most one entry for each registration.
  for (auto entry = changes.begin(); entry != changes.end(); ++entry) {
    if (equals_ignoring_ascii_case(*entry, event.change_entry)) return entry;
  }
  return changes.end();
}

bool file_matches(ScriptExtensions& extensions, const Text& path) {
  return !path.empty() && extensions.file_exists(path.view());  // an empty path matches nothing
}

bool fires(RunContext& run, ScriptExtensions& extensions, const EventRegistration& event) {
  switch (event.kind) {
    case EventKind::kDialogChange: {
      std::vector<std::u16string>& changes = run.process.dialog_changes;
      const auto entry = find_change(changes, event);
      if (entry == changes.end()) return false;
      // The entry is removed as the registration fires. A second registration for the same object
      // on the same poll fires only if another matching entry is queued.
      changes.erase(entry);
      return true;
    }
    case EventKind::kDialogEvent: {
      const std::optional<std::u16string> action = extensions.dialog_action(run, event.first.view());
      // The action text must equal the registered one exactly, case included.
      return action && *action == event.second.view();
    }
    case EventKind::kWindowOpen:
      // The second field is read as an integer, and a text that is no number gives 0.
      return extensions.window_matches(run, event.first.view(), read_integer_or_zero(event.second.view()), true);
    case EventKind::kWindowNotOpen:
      return !extensions.window_matches(run, event.first.view(), read_integer_or_zero(event.second.view()), false);
    case EventKind::kFileExists: return file_matches(extensions, event.first);
    case EventKind::kFileNotExists: return !file_matches(extensions, event.first);
    case EventKind::kWindowNewActive: {
      const ScriptExtensions::Foreground foreground = extensions.foreground_window();
      // run.last_foreground is updated on every test, even when the window is one of ours. Going
      // from a foreign window to one of ours and back to it fires again. With two WINDOW_NEWACTIVE
      // registrations, the second sees the value the first just stored and does not fire.
      const bool changed = foreground.window != run.last_foreground && !foreground.own;
      run.last_foreground = foreground.window;
      return changed;
    }
    case EventKind::kKeyDown: {
      const std::int32_t key = event_key_code(event.first.view(), extensions);
      return key != 0 && extensions.key_is_down(key) &&
             modifier_condition_holds(event.second.view(), modifier_keys(extensions));
    }
    case EventKind::kUnknown: break;
  }
  return false;
}

}  // namespace

EventKind event_kind(std::u16string_view name) {
  static constexpr struct {
    std::u16string_view name;
    EventKind kind;
  } kKinds[] = {
      {u"DIALOG_CHANGE", EventKind::kDialogChange},   {u"DIALOG_EVENT", EventKind::kDialogEvent},
      {u"WINDOW_OPEN", EventKind::kWindowOpen},       {u"WINDOW_NOTOPEN", EventKind::kWindowNotOpen},
      {u"FILE_EXISTS", EventKind::kFileExists},       {u"FILE_NOTEXISTS", EventKind::kFileNotExists},
      {u"WINDOW_NEWACTIVE", EventKind::kWindowNewActive}, {u"KEY_DOWN", EventKind::kKeyDown},
  };
  for (const auto& known : kKinds) {
    if (equals_ignoring_ascii_case(name, known.name)) return known.kind;
  }
  return EventKind::kUnknown;
}

std::int32_t event_key_code(std::u16string_view key, ScriptExtensions& extensions) {
  // Only the low byte of the translation is kept.
  if (key.size() == 1) return extensions.key_of_character(key.front()) & 0xFF;
  // Needs at least one digit after "VK"; "VK" alone is two characters and gives 0.
  if (key.size() > 2 && (key[0] == u'V' || key[0] == u'v') && (key[1] == u'K' || key[1] == u'k')) {
    std::int32_t code = 0;
    for (char16_t digit : key.substr(2)) {
      if (digit < u'0' || digit > u'9') return 0;
      code = code * 10 + (digit - u'0');
      // Checked after each digit, so the int32 never overflows; "VK65536" gives 0 at its last
      // digit.
      if (code > 0xFFFF) return 0;  // no key has such a number
    }
    return code;
  }
  return 0;
}

bool modifier_condition_holds(std::u16string_view code, const ModifierKeys& keys) noexcept {
  // An empty code, or one like "10", never holds.
  if (code.size() != 1) return false;
  switch (code.front()) {
    // Only "0" demands that no modifier is down; the others need their keys but allow more. For
    // example, Shift with Control holds for "1", "2" and "6".
    case u'0': return !keys.shift && !keys.control && !keys.alt && !keys.windows;
    case u'1': return keys.shift;
    case u'2': return keys.control;
    case u'3': return keys.alt;
    case u'4': return keys.shift && keys.alt;
    case u'5': return keys.control && keys.alt;
    case u'6': return keys.shift && keys.control;
    case u'7': return keys.shift && keys.control && keys.alt;
    case u'8': return keys.windows;
    default: return false;
  }
}

void register_event_commands(CommandTable& table) { table.add(u"ONE"_code, on_event); }

std::optional<Text> poll_events(RunContext& run, ScriptExtensions& extensions) {
  std::optional<Text> handler;
  for (const EventRegistration& event : run.events) {
    // Testing goes on after a fire, so later registrations still consume change entries and update
    // last_foreground, and a later fire overwrites the handler.
    if (fires(run, extensions, event)) handler = event.handler;
    // Platform messages are processed after each test, including those that do not fire.
    run.platform.process_messages();
  }
  return handler;
}

}  // namespace dorovev
