/*
 * Implements the helpers the Windows tests share: starting and stopping a child program, polling
 * with message pumping, finding another process's windows and reading their text, forcing focus,
 * synthesizing keystrokes, and small path and file helpers. wait_until is the central loop;
 * wait_for_top_window and force_foreground poll through it, and every pause pumps this thread's
 * messages. ChildProcess owns the process and thread handles: start terminates an earlier program
 * first, and the destructor terminates one still running. Child searches call window_text, so they
 * send messages across processes under a timeout.
 */
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <utility>
#include <vector>

namespace dorovev::wintest {

namespace {

using Clock = std::chrono::steady_clock;

// Drains every queued message of this thread, so windows the test thread owns keep answering while
// it waits.
void pump_messages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

// Only the process id is wanted; the thread id that the call returns is dropped.
DWORD window_process(HWND window) {
  DWORD process_id = 0;
  ::GetWindowThreadProcessId(window, &process_id);
  return process_id;
}

std::wstring class_of(HWND window) {
  wchar_t name[256] = {};
  const int length = ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
  // A failed GetClassNameW gives 0, clamped here to an empty name; longer names are cut at 255
  // characters.
  return std::wstring(name, length > 0 ? length : 0);
}

// The pointers refer to the caller's strings and are valid only for the duration of one
// find_child_windows call; found collects matches in enumeration order.
struct ChildSearch {
  const std::wstring* class_name;
  const std::wstring* text;
  std::vector<HWND> found;
};

BOOL CALLBACK collect_child(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<ChildSearch*>(search_address);
  // An empty criterion matches anything; the class check comes first, so a window of the wrong
  // class is never sent a text message.
  if ((search->class_name->empty() || _wcsicmp(class_of(window).c_str(), search->class_name->c_str()) == 0) &&
      (search->text->empty() || window_text(window) == *search->text)) {
    search->found.push_back(window);
  }
  // Always TRUE, so the enumeration visits every descendant rather than stopping at the first
  // match.
  return TRUE;
}

// One key going down or up, as a keyboard driver reports it.
void key_event(BYTE virtual_key, bool up) {
  // keybd_event takes the scan code as a BYTE, so the layout's code is narrowed.
  const auto scan_code = static_cast<BYTE>(::MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
  ::keybd_event(virtual_key, scan_code, up ? KEYEVENTF_KEYUP : 0, 0);
}

}  // namespace

std::string error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // On failure the buffer stays null and length is 0, which leaves only "error N".
  std::wstring message(buffer != nullptr ? buffer : L"", length);
  ::LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();
  return "error " + std::to_string(code) + (message.empty() ? "" : ": " + narrow(message));
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  // Two passes: the first measures the UTF-8 length, the second converts into a string of exactly
  // that size.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                         0, nullptr, nullptr);
  std::string result(size > 0 ? size : 0, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
  return result;
}

ChildProcess::~ChildProcess() {
  if (running()) terminate();
}

bool ChildProcess::start(std::wstring command_line) {
  if (running()) terminate();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::vector<wchar_t> buffer(command_line.begin(), command_line.end());
  // The vector is not terminated by itself, and CreateProcessW needs a terminated, writable
  // string.
  buffer.push_back(L'\0');
  if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
    error_ = "CreateProcessW(" + narrow(command_line) + ") failed: " + error_text(::GetLastError());
    return false;
  }
  process_.reset(info.hProcess);
  // The thread handle is kept only so that it is closed along with the process handle.
  thread_.reset(info.hThread);
  id_ = info.dwProcessId;
  error_.clear();
  return true;
}

bool ChildProcess::terminate(std::chrono::milliseconds patience) {
  if (!process_) return true;
  // Exit code 1 marks a forced end; the handles are kept, so running() then reports false.
  if (running()) ::TerminateProcess(process_.get(), 1);
  // Waiting on a process that has already exited returns at once, so a second terminate is cheap.
  return ::WaitForSingleObject(process_.get(), static_cast<DWORD>(patience.count())) == WAIT_OBJECT_0;
}

bool ChildProcess::running() const {
  // A zero-timeout wait times out only while the process is alive.
  return process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds patience,
                std::chrono::milliseconds poll_interval) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    if (condition()) return true;
    // One last try after the deadline counts a condition that became true during the final sleep;
    // with the defaults that is about 1500 tries in 30 seconds.
    if (Clock::now() >= deadline) return condition();
    pump_messages();
    ::Sleep(static_cast<DWORD>(poll_interval.count()));
  }
}

HWND find_top_window(DWORD process_id, const std::wstring& title) {
  // Several windows may carry the title (a program left over from an earlier test, say): walk
  // them all and take the one of this process.
  HWND window = nullptr;
  // Passing the previous match as the child-after window continues the search past it.
  while ((window = ::FindWindowExW(nullptr, window, nullptr, title.c_str())) != nullptr) {
    if (window_process(window) == process_id && ::IsWindowVisible(window)) return window;
  }
  return nullptr;
}

HWND wait_for_top_window(DWORD process_id, const std::wstring& title, std::chrono::milliseconds patience) {
  HWND window = nullptr;
  // The lambda keeps the last result, which stays nullptr if the window never appeared.
  wait_until([&] { return (window = find_top_window(process_id, title)) != nullptr; }, patience);
  return window;
}

std::vector<HWND> find_child_windows(HWND parent, const std::wstring& class_name, const std::wstring& text) {
  ChildSearch search{&class_name, &text, {}};
  ::EnumChildWindows(parent, collect_child, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND find_child_window(HWND parent, const std::wstring& class_name, const std::wstring& text) {
  const std::vector<HWND> found = find_child_windows(parent, class_name, text);
  return found.empty() ? nullptr : found.front();
}

void press_stop_key() {
  INPUT keys[4] = {};
  // Shift down, Esc down, Esc up, Shift up, sent in one SendInput call so other input cannot come
  // between them.
  const WORD codes[4] = {VK_SHIFT, VK_ESCAPE, VK_ESCAPE, VK_SHIFT};
  for (int i = 0; i < 4; ++i) {
    keys[i].type = INPUT_KEYBOARD;
    keys[i].ki.wVk = codes[i];
    keys[i].ki.wScan = static_cast<WORD>(::MapVirtualKeyW(codes[i], MAPVK_VK_TO_VSC));
    keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  ::SendInput(4, keys, sizeof(INPUT));
}

std::wstring window_text(HWND window) {
  // Cross-process messages wait for the other thread; a hung target must not hang the test.
  DWORD_PTR length = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  // One extra character leaves room for the terminator that WM_GETTEXT writes.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied)) {
    return {};
  }
  // copied excludes the terminator; if it reports more than fits, the text is clamped to the
  // buffer minus the terminator slot.
  text.resize(copied < text.size() ? copied : text.size() - 1);
  return text;
}

bool force_foreground(HWND window, std::chrono::milliseconds patience) {
  return wait_until(
      [window] {
        if (::GetForegroundWindow() == window) return true;
        // A minimized window is restored first so that it can take the foreground.
        if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
        if (::SetForegroundWindow(window) && ::GetForegroundWindow() == window) return true;
        // Refused: share the input state of the foreground thread for the moment of the change.
        const DWORD own_thread = ::GetCurrentThreadId();
        const DWORD foreground_thread = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
        // The input queues are attached only when another thread holds the foreground, and
        // detached again right after the change.
        const bool attached = foreground_thread != 0 && foreground_thread != own_thread &&
                              ::AttachThreadInput(own_thread, foreground_thread, TRUE);
        ::BringWindowToTop(window);
        ::SetForegroundWindow(window);
        if (attached) ::AttachThreadInput(own_thread, foreground_thread, FALSE);
        return ::GetForegroundWindow() == window;
      },
      patience, 100ms);
}

bool type_keys(std::wstring_view text) {
  struct Stroke {
    BYTE key;
    BYTE shift_state;  // 1 Shift, 2 Ctrl, 4 Alt, as VkKeyScanW reports them
  };
  std::vector<Stroke> strokes;
  for (wchar_t character : text) {
    // VkKeyScanW gives -1 when the layout has no key for the character; all characters are mapped
    // before any key is sent.
    const SHORT scan = ::VkKeyScanW(character);
    if (scan == -1) return false;
    strokes.push_back({LOBYTE(scan), HIBYTE(scan)});
  }
  static constexpr struct {
    BYTE flag;
    BYTE key;
  } kModifiers[] = {{1, VK_SHIFT}, {2, VK_CONTROL}, {4, VK_MENU}};
  for (const Stroke& stroke : strokes) {
    // Modifiers go down in the order Shift, Ctrl, Alt and come up in the same order; for example,
    // 'A' on a US layout has shift state 1 and gives Shift down, A down, A up, Shift up.
    for (const auto& modifier : kModifiers) {
      if (stroke.shift_state & modifier.flag) key_event(modifier.key, false);
    }
    key_event(stroke.key, false);
    key_event(stroke.key, true);
    for (const auto& modifier : kModifiers) {
      if (stroke.shift_state & modifier.flag) key_event(modifier.key, true);
    }
  }
  return true;
}

bool type_unicode(std::wstring_view text) {
  std::vector<INPUT> inputs;
  for (wchar_t character : text) {
    // Each UTF-16 unit becomes a down and an up packet, so a surrogate pair is sent as two units.
    for (DWORD up : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
      INPUT input = {};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = character;
      input.ki.dwFlags = KEYEVENTF_UNICODE | up;
      inputs.push_back(input);
    }
  }
  if (inputs.empty()) return true;
  // SendInput returns how many events it inserted, and anything less than all counts as failure.
  return ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

std::wstring windows_path(std::wstring path) {
  // For example, "/tmp/run/x.txt" becomes "Z:\tmp\run\x.txt".
  if (!path.empty() && path.front() == L'/') path = L"Z:" + path;
  for (wchar_t& c : path) c = c == L'/' ? L'\\' : c;
  return path;
}

std::wstring temp_file(const std::wstring& name) {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  // GetTempPathW returns the folder with a trailing backslash, so the name is appended directly.
  return std::wstring(folder) + name;
}

void write_file(const std::wstring& path, const std::string& bytes) {
  // CREATE_ALWAYS truncates an existing file; any failure is silently ignored.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
}

std::string read_file(const std::wstring& path) {
  // Sharing read and write lets the test read a file that the runtime still holds open.
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  LARGE_INTEGER size{};
  ::GetFileSizeEx(file, &size);
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
  ::CloseHandle(file);
  // The size shrinks to the bytes actually read, so a failed read gives an empty result.
  bytes.resize(got);
  return bytes;
}

int run_tests_with_runtime(int argc, char** argv, const char* program, std::wstring& runtime_path) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags, so argc counts only the remaining arguments.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <dorovev.exe>\n", program);
    return 2;
  }
  const std::string path = argv[1];
  runtime_path.assign(path.begin(), path.end());
  return RUN_ALL_TESTS();
}

}  // namespace dorovev::wintest
