// The processor time of the wait commands per second of waiting, under Wine64 (figures to
// read, never a pass or fail). Each wait runs for about two seconds against a condition that
// never holds: a time-out ends the waits that have one, a timer that requests a stop ends
// the others. Where one look or the start costs much (the titles of 1,000 windows, a copy
// or a reading of the whole screen, a DDE conversation that asks every window), the wait
// runs about eight seconds, so that the figure shows the wait rather than its first look.
// The windows looked at belong to a second copy of this program, once with one window and
// once with 1,000 more, so every title read is a trip to another process as in real use.
// Further copies play the other side of the waits that need one: a program that holds the
// clipboard open, a DDE server that never answers, a program that runs on while its
// elevated start is waited for. Then it measures how soon the window waits notice a window
// that another program opens or closes.
//
// The figures are this process's user and kernel time (GetProcessTimes). Under Wine the
// window server is a process of its own, and every look at the message queue or at another
// process's window is a request to it: its time is read from /proc beside ours, where it
// can be found, and shown apart (other programs of the same prefix add to it).
#include <windows.h>

#include <ddeml.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/process_time.h"
#include "commands/input/input_commands.h"
#include "commands/integration/integration_commands.h"
#include "commands/screen/screen_commands.h"
#include "commands/system/system_commands.h"
#include "commands/windows/window_commands.h"
#include "engine/dispatch.h"
#include "engine/dispatcher_commands.h"
#include "engine/run_context.h"
#include "platform/win32/win32_platform.h"

using namespace dorovev;
using namespace dorovev::codes;

namespace {

// Tells the copy that started this one that it is ready.
void say_ready(const wchar_t* ready_event) {
  const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, ready_event);
  if (ready) ::SetEvent(ready);
}

// --- The second copy: a program with `count` top-level windows that lives until killed.

int hold_windows(int count, const wchar_t* ready_event) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = ::DefWindowProcW;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"DorovevWaitBenchWindow";
  ::RegisterClassW(&window_class);
  for (int i = 0; i < count; ++i) {
    const std::wstring title = L"Bench window " + std::to_wstring(i);
    ::CreateWindowW(L"DorovevWaitBenchWindow", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, (i % 20) * 10,
                    (i / 20) * 10, 200, 150, nullptr, nullptr, window_class.hInstance, nullptr);
  }
  say_ready(ready_event);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return 0;
}

// --- The other side of the waits that are not about windows.

// Holds the clipboard open until killed, so that WaitClipboard> waits.
int hold_clipboard(const wchar_t* ready_event) {
  const HWND owner = ::CreateWindowW(L"STATIC", L"Bench clipboard holder", 0, 0, 0, 10, 10, nullptr, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr);
  if (!::OpenClipboard(owner)) return 1;
  say_ready(ready_event);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return 0;
}

constexpr wchar_t kDdeService[] = L"DorovevWaitBench";
DWORD dde_instance = 0;

// Takes every conversation on its topic and never answers a request: DDERequest> waits for
// the answer until its bound or a stop.
HDDEDATA CALLBACK never_answer(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
  if (type == XTYP_CONNECT) return reinterpret_cast<HDDEDATA>(static_cast<ULONG_PTR>(TRUE));
  if (type == XTYP_REQUEST) return CBR_BLOCK;
  return nullptr;
}

int serve_dde(const wchar_t* ready_event) {
  if (::DdeInitializeW(&dde_instance, never_answer, APPCLASS_STANDARD | CBF_SKIP_ALLNOTIFICATIONS, 0) !=
      DMLERR_NO_ERROR) {
    return 1;
  }
  const HSZ service = ::DdeCreateStringHandleW(dde_instance, kDdeService, CP_WINUNICODE);
  if (!::DdeNameService(dde_instance, service, nullptr, DNS_REGISTER)) return 1;
  say_ready(ready_event);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return 0;
}

// --- A program that opens or closes one window after a delay, noting the moment in a
// shared clock just before it does.

constexpr wchar_t kClockName[] = L"DorovevWaitBenchClock";

long long now_ticks() {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  return now.QuadPart;
}

int change_window(bool open, const wchar_t* title, int delay, const wchar_t* ready_event) {
  const HANDLE mapping = ::OpenFileMappingW(FILE_MAP_WRITE, FALSE, kClockName);
  auto* clock = static_cast<volatile long long*>(::MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 2 * sizeof(long long)));
  if (!clock) return 1;
  // The window to close is never shown: Wine without a window manager takes two seconds to
  // hide a window, which would hide the time the wait takes to notice.
  const auto make = [title, open] {
    return ::CreateWindowW(L"STATIC", title, WS_OVERLAPPEDWINDOW | (open ? WS_VISIBLE : 0), 300, 300, 200, 150,
                           nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  };
  HWND window = open ? nullptr : make();
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  say_ready(ready_event);
  ::Sleep(static_cast<DWORD>(delay));
  *clock = now_ticks();
  if (open) {
    window = make();
  } else {
    ::DestroyWindow(window);
  }
  clock[1] = now_ticks();
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return 0;
}

class WindowHolder {
 public:
  // A copy of this program with `arguments`, once it has said that it is ready.
  explicit WindowHolder(const std::wstring& arguments) {
    const HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, L"DorovevWaitBenchReady");
    ::ResetEvent(ready);
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(path) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child_)) {
      // A copy that fails ends without saying so.
      const HANDLE either[] = {ready, child_.hProcess};
      ::WaitForMultipleObjects(2, either, FALSE, 120000);
    }
    ::CloseHandle(ready);
  }
  ~WindowHolder() {
    if (!child_.hProcess) return;
    ::TerminateProcess(child_.hProcess, 0);
    ::WaitForSingleObject(child_.hProcess, 10000);
    ::CloseHandle(child_.hProcess);
    ::CloseHandle(child_.hThread);
  }
  WindowHolder(const WindowHolder&) = delete;
  WindowHolder& operator=(const WindowHolder&) = delete;

 private:
  PROCESS_INFORMATION child_{};
};

// --- The window server's processor time, read from /proc through the Z: drive.

std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The /proc directory of the window server of this prefix, or empty.
std::string find_server() {
  const char* prefix = std::getenv("WINEPREFIX");
  if (!prefix) return {};
  const std::string wanted = std::string("WINEPREFIX=") + prefix;
  WIN32_FIND_DATAA entry;
  const HANDLE search = ::FindFirstFileA("Z:\\proc\\*", &entry);
  if (search == INVALID_HANDLE_VALUE) return {};
  std::string found;
  do {
    if (entry.cFileName[0] < '0' || entry.cFileName[0] > '9') continue;
    const std::string directory = std::string("Z:\\proc\\") + entry.cFileName;
    if (read_text(directory + "\\comm").rfind("wineserver", 0) != 0) continue;
    const std::string environment = read_text(directory + "\\environ");
    std::size_t start = 0;
    while (start < environment.size()) {
      const std::size_t end = environment.find('\0', start);
      if (environment.compare(start, (end == std::string::npos ? environment.size() : end) - start, wanted) == 0) {
        found = directory;
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
  } while (found.empty() && ::FindNextFileA(search, &entry));
  ::FindClose(search);
  return found;
}

// User and system time of the server in seconds (fields 14 and 15 of its stat line).
double server_seconds(const std::string& directory) {
  if (directory.empty()) return 0;
  const std::string stat = read_text(directory + "\\stat");
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(name_end + 2));
  std::string field;
  double ticks = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14 || index == 15) ticks += std::strtod(field.c_str(), nullptr);
    if (index == 15) break;
  }
  return ticks / 100;  // the kernel's clock ticks, 100 a second on Linux
}

// --- The waits.

ProcessState* stopping = nullptr;

void CALLBACK request_stop(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (stopping) stopping->stop_requested = true;
}

struct Cost {
  double own = 0;     // processor seconds of this process per second of waiting
  double server = 0;  // the same of the window server
  double wall = 0;    // seconds the wait took
};

Cost wait_cost(RunContext& run, const CommandTable& table, CommandCode code, std::u16string_view parameters,
               UINT stop_after, const std::string& server) {
  run.process.stop_requested = false;
  const UINT_PTR timer = stop_after ? ::SetTimer(nullptr, 0, stop_after, request_stop) : 0;
  const double own = bench::process_seconds();
  const double served = server_seconds(server);
  const auto start = std::chrono::steady_clock::now();
  dispatch(run, table, code, parameters);
  if (timer) ::KillTimer(nullptr, timer);  // a wait that ended sooner leaves no stop for the next
  Cost cost;
  cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.own = (bench::process_seconds() - own) / cost.wall;
  cost.server = (server_seconds(server) - served) / cost.wall;
  run.process.stop_requested = false;
  return cost;
}

struct Case {
  const char* label;
  CommandCode code;
  std::u16string parameters;
  UINT stop_after;                   // milliseconds to a stop request; 0: a time-out ends it
  const wchar_t* partner = nullptr;  // the arguments of a copy that plays the other side
};

// What the waits beyond the window waits need: the run's settings, a needle picture that
// the screen never shows, the text-capture library beside the runtime.
struct Setting {
  std::u16string needle;        // empty when it could not be written
  std::u16string this_program;  // for the elevated start of a program that runs on
  bool text_capture = false;    // the library is loaded
};

void run_cases(RunContext& run, const CommandTable& table, const std::string& server, const char* setting,
               const Setting& prepared) {
  std::vector<Case> cases = {
      {"WaitWindowOpen> exact", u"WWO"_code, u"No Window Has This", 0},
      {"WaitWindowOpen> wildcard", u"WWO"_code, u"No Window Has This*", 0},
      {"WaitWindowClosed> exact", u"WWC"_code, u"Bench window 0", 0},
      {"WaitWindowClosed> wildcard", u"WWC"_code, u"Bench window 0*", 0},
      {"WaitWindowChanged>", u"WWX"_code, u"2", 0},
      {"Wait>", u"WAI"_code, u"2", 0},
      {"WaitReady>1", u"WRD"_code, u"1", 2000},
      {"WaitKeyDown>", u"WKD"_code, u"VK124", 2000},
      {"WaitPixelColor>", u"WPC"_code, u"-1,10,10,2", 0},
      {"WaitCursorChanged>", u"WCC"_code, u"2", 0},
      {"WaitRectChanged> 100 x 100", u"WRC"_code, u"100,100,199,199,2", 0},
      {"DDERequest> unanswered", u"DRQ"_code, u"DorovevWaitBench,Main,never,answer", 8000, L"dde"},
      {"RUN elevated, RP_WAIT=1", u"RUN"_code, u"\"" + prepared.this_program + u"\" sleep 4000", 2000},
      {"WaitClipboard> held", u"WCB"_code, u"", 2000, L"clipboard"},
  };
  // WW_TIMEOUT, WSI_TIMEOUT and WST_TIMEOUT are 8 seconds.
  if (!prepared.needle.empty()) cases.push_back({"WaitScreenImage>", u"WSI"_code, prepared.needle, 0});
  if (prepared.text_capture) cases.push_back({"WaitScreenText>", u"WST"_code, u"No Screen Shows This Text", 0});
  for (const Case& item : cases) {
    std::optional<WindowHolder> partner;
    if (item.partner) partner.emplace(item.partner);
    const Cost cost = wait_cost(run, table, item.code, item.parameters, item.stop_after, server);
    std::printf("%-8s %-28s %6.1f %% of a core   window server %6.1f %%   (%.2f s)\n", setting, item.label,
                cost.own * 100, cost.server * 100, cost.wall);
    std::fflush(stdout);
  }
}

struct Notice {
  double after = -1;        // milliseconds from the start of the change to the end of the wait
  double change_took = -1;  // milliseconds that the other program's call to make the change took
};

// Milliseconds from another program's opening or closing of a window to the end of the
// wait for it: the wait starts first, and the window changes 300 milliseconds later.
Notice notice_milliseconds(RunContext& run, const CommandTable& table, CommandCode code,
                           std::u16string_view parameters, const wchar_t* change) {
  const HANDLE mapping =
      ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 2 * sizeof(long long), kClockName);
  auto* clock = static_cast<volatile long long*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 2 * sizeof(long long)));
  Notice notice;
  {
    const WindowHolder changer(change);
    dispatch(run, table, code, parameters);
    const long long ended = now_ticks();
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    const auto milliseconds = [&](long long from, long long to) {
      return static_cast<double>(to - from) * 1000 / static_cast<double>(frequency.QuadPart);
    };
    if (clock && clock[0] != 0) {
      notice.after = milliseconds(clock[0], ended);
      // The change may still be under way when the wait ends.
      for (int i = 0; i < 500 && clock[1] == 0; ++i) ::Sleep(10);
      notice.change_took = milliseconds(clock[0], clock[1]);
    }
  }
  if (clock) ::UnmapViewOfFile(const_cast<long long*>(clock));
  ::CloseHandle(mapping);
  return notice;
}

void run_notice_cases(RunContext& run, const CommandTable& table, const char* setting) {
  AssignVariable(run.variables, u"WW_TIMEOUT", u"5");
  struct Change {
    const char* label;
    CommandCode code;
    std::u16string_view parameters;
    const wchar_t* change;
  };
  const Change cases[] = {
      {"WaitWindowOpen> exact", u"WWO"_code, u"Bench opened", L"change open \"Bench opened\" 300"},
      {"WaitWindowOpen> wildcard", u"WWO"_code, u"Bench open*", L"change open \"Bench opened\" 300"},
      {"WaitWindowClosed> exact", u"WWC"_code, u"Bench closing", L"change close \"Bench closing\" 300"},
      {"WaitWindowClosed> wildcard", u"WWC"_code, u"Bench clos*", L"change close \"Bench closing\" 300"},
      {"WaitWindowChanged>", u"WWX"_code, u"5", L"change open \"Bench foreground\" 300"},
  };
  for (const Change& item : cases) {
    const Notice notice = notice_milliseconds(run, table, item.code, item.parameters, item.change);
    std::printf("%-8s %-28s noticed after %7.1f ms   (the other program's call took %.1f ms)\n", setting,
                item.label, notice.after, notice.change_took);
    std::fflush(stdout);
  }
  AssignVariable(run.variables, u"WW_TIMEOUT", u"8");
}

// A 4 x 4 bitmap of colours in no order a screen shows, in the temporary folder.
std::u16string write_needle() {
  wchar_t folder[MAX_PATH];
  if (!::GetTempPathW(MAX_PATH, folder)) return {};
  const std::wstring path = std::wstring(folder) + L"dorovev_wait_bench_needle.bmp";
  constexpr int kSide = 4;
  constexpr DWORD kPixelBytes = kSide * kSide * 3;  // rows of 12 bytes need no padding
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + kPixelBytes;
  info.biSize = sizeof info;
  info.biWidth = kSide;
  info.biHeight = kSide;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  for (DWORD i = 0; i < kPixelBytes; ++i) bytes.push_back(static_cast<char>((i * 97 + 13) & 0xFF));
  const HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  DWORD written = 0;
  const bool whole = ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
  ::CloseHandle(handle);
  return whole ? std::u16string(path.begin(), path.end()) : std::u16string();
}

Setting prepare(ProcessState& process) {
  Setting prepared;
  prepared.needle = write_needle();
  wchar_t path[MAX_PATH];
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring program(path);
  prepared.this_program.assign(program.begin(), program.end());
  // The benchmark lies in bench/ of the build tree, the runtime and its libraries in host/.
  const std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
  process.text_capture_library = ::LoadLibraryW((folder + L"..\\host\\ICall.dll").c_str());
  prepared.text_capture = process.text_capture_library != nullptr;
  return prepared;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 3 && std::wstring(argv[1]) == L"hold") return hold_windows(_wtoi(argv[2]), L"DorovevWaitBenchReady");
  if (argc >= 5 && std::wstring(argv[1]) == L"change") {
    return change_window(std::wstring(argv[2]) == L"open", argv[3], _wtoi(argv[4]), L"DorovevWaitBenchReady");
  }
  if (argc >= 2 && std::wstring(argv[1]) == L"clipboard") return hold_clipboard(L"DorovevWaitBenchReady");
  if (argc >= 2 && std::wstring(argv[1]) == L"dde") return serve_dde(L"DorovevWaitBenchReady");
  if (argc >= 3 && std::wstring(argv[1]) == L"sleep") {
    ::Sleep(static_cast<DWORD>(_wtoi(argv[2])));
    return 0;
  }

  win32::Win32Platform platform;
  // Counters that never reach their mark, so WaitReady> lasts until the stop.
  const Platform::IdleCounters never_idle;
  platform.use_idle_counters(&never_idle);
  ProcessState process;
  stopping = &process;
  CommandTable table;
  register_window_commands(table);
  register_dispatcher_commands(table);
  register_screen_commands(table);
  register_lock_key_commands(table);
  register_program_commands(table);
  register_dde_commands(table);
  RunContext run(platform, process);
  run.variables.create_fixed_slots();
  AssignVariable(run.variables, u"WF_TYPE", u"1");
  AssignVariable(run.variables, u"WW_TIMEOUT", u"8");
  AssignVariable(run.variables, u"WSI_TIMEOUT", u"8");
  AssignVariable(run.variables, u"WST_TIMEOUT", u"8");
  AssignVariable(run.variables, u"RP_ADMIN", u"1");
  AssignVariable(run.variables, u"RP_WAIT", u"1");
  const Setting prepared = prepare(process);
  if (prepared.needle.empty()) std::printf("(the needle picture could not be written: no WaitScreenImage>)\n");
  if (!prepared.text_capture) std::printf("(ICall.dll was not found beside the runtime: no WaitScreenText>)\n");

  const std::string server = find_server();
  if (server.empty()) std::printf("(the window server was not found in /proc: its time shows as 0)\n");
  std::printf("processor time per second of waiting\n");
  {
    const WindowHolder one(L"hold 1");
    run_cases(run, table, server, "1 win", prepared);
    run_notice_cases(run, table, "1 win");
  }
  {
    const WindowHolder many(L"hold 1001");
    run_cases(run, table, server, "1001 win", prepared);
    run_notice_cases(run, table, "1001 win");
  }
  if (!prepared.needle.empty()) ::DeleteFileW(std::wstring(prepared.needle.begin(), prepared.needle.end()).c_str());
  return 0;
}
