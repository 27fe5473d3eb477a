// A window that draws known words with each of the system's text-output calls, for the
// tests of the text-capture library and of the commands that use it.
//
//   text_drawing_fixture REPORT_FILE [hang]
//
// Opens "Dorovev text fixture" (the hang mode: "Dorovev text fixture hang") of 700 x 420
// pixels at screen (40, 40) (hang mode: (40, 520)), in Tahoma of 20 pixels:
//
//   Alpha        ExtTextOutW at client (10, 10)        Lima    TextOutW, TA_RIGHT at x 680, y 10
//   Bravo        TextOutW at (10, 40)                  Mike    ExtTextOutW, TA_CENTER|TA_BASELINE at (500, 90)
//   Charlie Delta DrawTextW in (10, 70)-(400, 95)       November TextOutW at (0, 0) with the viewport origin
//   Echo         DrawTextExW in (10, 100)-(400, 125)            at (400, 130)
//   Foxtrot      PolyTextOutW at (10, 130)             Oscar Papa TextOutW at (400, 190), one call
//   Golf         TextOutA at (10, 160)
//   Hotel        ExtTextOutA at (10, 190)
//   India        DrawTextA in (10, 220)-(400, 245)
//   Juliet       an EDIT child at (10, 260), 200 x 28
//   Kilo         a STATIC child at (10, 300), 200 x 24
//   Quebec       TextOutW at (5, 3) into a memory bitmap, copied with BitBlt to (400, 250)
//   Romeo        ExtTextOutW with ETO_GLYPH_INDEX (glyphs, as Uniscribe draws) at (400, 160)
//
// The words are drawn out of reading order (Bravo before Alpha, Oscar Papa before Hotel).
// After the first paint it writes REPORT_FILE (UTF-8, put in place complete): one line per
// word, "WORD LEFT TOP RIGHT BOTTOM", the word's box in screen pixels (the whole control for
// Juliet and Kilo). In hang mode it then stops handling messages for two minutes. It answers
// WM_APP + 1 with the number of its import entries that lead into GetWordNT.dll (-1 when
// that library is not loaded), and WM_APP + 2 with the number of paints so far. It ends by
// itself after five minutes.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 420;

HFONT font = nullptr;
std::wstring report_file;
bool hang = false;
bool reported = false;
LRESULT paints = 0;
std::string report;

std::string narrow(const std::wstring& text) {
  std::string result;
  for (wchar_t c : text) result.push_back(static_cast<char>(c));
  return result;
}

void note(HWND window, const std::wstring& word, RECT box) {
  POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  ::MapWindowPoints(window, nullptr, corners, 2);
  report += narrow(word) + " " + std::to_string(corners[0].x) + " " + std::to_string(corners[0].y) + " " +
            std::to_string(corners[1].x) + " " + std::to_string(corners[1].y) + "\n";
}

SIZE extent(HDC dc, const std::wstring& text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Notes `word`, which starts `before` characters into a text drawn left-aligned at (x, top).
void note_at(HWND window, HDC dc, const std::wstring& line, std::size_t before, const std::wstring& word, int x,
             int top) {
  const int left = x + extent(dc, line.substr(0, before)).cx;
  const SIZE size = extent(dc, word);
  note(window, word, {left, top, left + size.cx, top + size.cy});
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  const HDC dc = ::BeginPaint(window, &ps);
  const HGDIOBJ old_font = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);

  ::TextOutW(dc, 10, 40, L"Bravo", 5);
  ::ExtTextOutW(dc, 10, 10, 0, nullptr, L"Alpha", 5, nullptr);
  RECT charlie{10, 70, 400, 95};
  ::DrawTextW(dc, L"Charlie Delta", -1, &charlie, DT_SINGLELINE | DT_NOPREFIX);
  RECT echo{10, 100, 400, 125};
  wchar_t echo_text[] = L"Echo";
  ::DrawTextExW(dc, echo_text, -1, &echo, DT_SINGLELINE | DT_NOPREFIX, nullptr);
  POLYTEXTW foxtrot{10, 130, 7, L"Foxtrot", 0, {}, nullptr};
  ::PolyTextOutW(dc, &foxtrot, 1);
  ::TextOutW(dc, 400, 190, L"Oscar Papa", 10);
  ::TextOutA(dc, 10, 160, "Golf", 4);
  ::ExtTextOutA(dc, 10, 190, 0, nullptr, "Hotel", 5, nullptr);
  RECT india{10, 220, 400, 245};
  ::DrawTextA(dc, "India", -1, &india, DT_SINGLELINE | DT_NOPREFIX);
  ::SetTextAlign(dc, TA_RIGHT | TA_TOP);
  ::TextOutW(dc, 680, 10, L"Lima", 4);
  ::SetTextAlign(dc, TA_CENTER | TA_BASELINE);
  ::ExtTextOutW(dc, 500, 90, 0, nullptr, L"Mike", 4, nullptr);
  ::SetTextAlign(dc, TA_LEFT | TA_TOP);
  POINT old_origin{};
  ::SetViewportOrgEx(dc, 400, 130, &old_origin);
  ::TextOutW(dc, 0, 0, L"November", 8);
  ::SetViewportOrgEx(dc, old_origin.x, old_origin.y, nullptr);

  WORD romeo[5] = {};
  ::GetGlyphIndicesW(dc, L"Romeo", 5, romeo, 0);
  ::ExtTextOutW(dc, 400, 160, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(romeo), 5, nullptr);

  // Double-buffered: drawn in memory, then copied to the window.
  const HDC memory = ::CreateCompatibleDC(dc);
  const HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 200, 28);
  const HGDIOBJ old_bitmap = ::SelectObject(memory, bitmap);
  const HGDIOBJ old_memory_font = ::SelectObject(memory, font);
  RECT memory_area{0, 0, 200, 28};
  ::FillRect(memory, &memory_area, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  ::SetBkMode(memory, TRANSPARENT);
  ::TextOutW(memory, 5, 3, L"Quebec", 6);
  ::BitBlt(dc, 400, 250, 200, 28, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old_memory_font);
  ::SelectObject(memory, old_bitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);

  if (!reported) {
    note_at(window, dc, L"Quebec", 0, L"Quebec", 405, 253);
    note_at(window, dc, L"Romeo", 0, L"Romeo", 400, 160);
    for (const auto& [word, x, y] : std::vector<std::tuple<std::wstring, int, int>>{
             {L"Alpha", 10, 10}, {L"Bravo", 10, 40}, {L"Echo", 10, 100}, {L"Foxtrot", 10, 130},
             {L"Golf", 10, 160}, {L"Hotel", 10, 190}, {L"India", 10, 220}, {L"November", 400, 130}}) {
      note_at(window, dc, word, 0, word, x, y);
    }
    note_at(window, dc, L"Charlie Delta", 0, L"Charlie", 10, 70);
    note_at(window, dc, L"Charlie Delta", 8, L"Delta", 10, 70);
    note_at(window, dc, L"Oscar Papa", 0, L"Oscar", 400, 190);
    note_at(window, dc, L"Oscar Papa", 6, L"Papa", 400, 190);
    const SIZE lima = extent(dc, L"Lima");
    note(window, L"Lima", {680 - lima.cx, 10, 680, 10 + lima.cy});
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    const SIZE mike = extent(dc, L"Mike");
    note(window, L"Mike", {500 - mike.cx / 2, 90 - metrics.tmAscent, 500 - mike.cx / 2 + mike.cx,
                           90 - metrics.tmAscent + mike.cy});
  }
  ::SelectObject(dc, old_font);
  ::EndPaint(window, &ps);
  ++paints;
}

void note_child(HWND window, int id, const std::wstring& word) {
  RECT rect{};
  const HWND child = ::GetDlgItem(window, id);
  ::GetClientRect(child, &rect);
  ::MapWindowPoints(child, window, reinterpret_cast<POINT*>(&rect), 2);
  note(window, word, rect);
}

void write_report(HWND window) {
  note_child(window, 1, L"Juliet");
  note_child(window, 2, L"Kilo");
  const std::wstring partial = report_file + L".part";
  const HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
  ::CloseHandle(file);
  ::MoveFileExW(partial.c_str(), report_file.c_str(), MOVEFILE_REPLACE_EXISTING);
}

int patched_entries() {
  const HMODULE companion = ::GetModuleHandleW(L"GetWordNT.dll");
  if (!companion) return -1;
  using Count = int(WINAPI*)();
  const auto count = reinterpret_cast<Count>(reinterpret_cast<void*>(::GetProcAddress(companion, "DorovevTextCapturePatchedEntries")));
  return count ? count() : -1;
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT:
      paint(window);
      if (!reported) {
        reported = true;
        write_report(window);
        if (hang) ::PostMessageW(window, WM_APP, 0, 0);
      }
      return 0;
    case WM_APP:
      // The hang mode: a program that stops answering, as a busy one does.
      ::Sleep(120000);
      return 0;
    case WM_APP + 1:
      return patched_entries();
    case WM_APP + 2:
      return paints;
    case WM_TIMER:
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcW(window, message, w, l);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (count < 2) return 2;
  report_file = arguments[1];
  hang = count > 2 && std::wstring(arguments[2]) == L"hang";
  font = ::CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");

  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = L"DorovevTextFixture";
  ::RegisterClassW(&window_class);
  // The client area, not the frame, has the fixed size; the frame depends on the theme.
  RECT frame{0, 0, kWidth, kHeight};
  ::AdjustWindowRect(&frame, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE);
  const HWND window = ::CreateWindowW(L"DorovevTextFixture", hang ? L"Dorovev text fixture hang" : L"Dorovev text fixture",
                                      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 40, hang ? 520 : 40,
                                      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                      nullptr);
  const HWND edit = ::CreateWindowW(L"EDIT", L"Juliet", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 260,
                                    200, 28, window, reinterpret_cast<HMENU>(1), instance, nullptr);
  const HWND label = ::CreateWindowW(L"STATIC", L"Kilo", WS_CHILD | WS_VISIBLE, 10, 300, 200, 24, window,
                                     reinterpret_cast<HMENU>(2), instance, nullptr);
  ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  ::SetTimer(window, 1, 5 * 60 * 1000, nullptr);
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  ::UpdateWindow(window);

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
