// The small window layer under the runtime's own windows: one base class for a top-level
// window with its controls, the DPI rules of their layouts, and the modal loop.
//
// Layouts are drawn in design pixels, for a screen of 96 dots per inch, and each window
// scales them by its own DPI (`scaled`), so text is never clipped on a screen at 150 %.
// Positions and sizes that a script gives are the script's pixels and are used as they
// stand. A window procedure never lets an exception out: the base catches everything a
// handler throws and carries on as if the message had not been handled.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

#include "platform/win32/unique_handle.h"


namespace dorovev::ui {

// The results a modal window ends with, numbered as the buttons of the system's boxes.
enum ModalResult : int {
  kNoResult = 0,
  kResultOk = 1,
  kResultCancel = 2,
  kResultAbort = 3,
  kResultRetry = 4,
  kResultIgnore = 5,
  kResultYes = 6,
  kResultNo = 7,
};

// A rectangle as left, top, width and height.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The window that owns the runtime's windows (the hidden main window), null before the
// host has made it. Windows owned by it stay above it and leave the taskbar alone.
void set_owner_window(HWND owner) noexcept;
HWND owner_window() noexcept;

// The common controls are registered once per process, before the first control.
void ensure_common_controls() noexcept;

// The DPI a window is shown at (per monitor where the system says so), and the screen's.
int window_dpi(HWND window) noexcept;
int screen_dpi() noexcept;
// Design pixels at a DPI.
int scale(int design_pixels, int dpi) noexcept;

// A font of `points` at `dpi`. An empty face gives the system's dialog face.
win32::UniqueFont make_font(std::u16string_view face, int points, int dpi, int weight = FW_NORMAL,
                            BYTE charset = DEFAULT_CHARSET);

// The extent of one line of text in the font a window uses.
SIZE text_extent(HWND window, std::u16string_view text);
// The extent of a text wrapped at word breaks to lines of at most `width` pixels, in the
// font a window uses, as a static control or DrawText lays it out. The width may come out
// wider than asked for when one word is wider than the line.
SIZE wrapped_text_extent(HWND window, std::u16string_view text, int width);
// The text of any window.
std::u16string window_text(HWND window);
// The width and height of a window's outer rectangle for a client area of the given
// size, with the window's own style and DPI.
SIZE outer_size_for_client(HWND window, int client_width, int client_height);
// The rectangle of the primary screen in physical pixels.
SIZE primary_screen_size() noexcept;

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  // Destroys the window if it still exists.
  virtual ~Window();

  HWND handle() const noexcept { return handle_; }
  int dpi() const noexcept { return dpi_; }
  int scaled(int design_pixels) const noexcept { return scale(design_pixels, dpi_); }
  // The DPI the window's fonts are made for: its own, or 96 for a window laid out in a
  // script's pixels, whose sizes were chosen for the fonts of a screen at 96 DPI.
  int font_dpi() const noexcept { return fonts_in_script_pixels_ ? 96 : dpi_; }
  HFONT font() const noexcept { return font_.get(); }

  // Shows the window and runs its own message loop until `end_modal`, until the window is
  // closed or destroyed, or until `*stop` becomes true. The program's other windows on
  // this thread are disabled meanwhile, as a modal box does. Gives the result, Cancel when
  // nothing else ended the loop; the window is hidden, not destroyed, afterwards.
  int show_modal(const bool* stop = nullptr);
  void end_modal(int result) noexcept { modal_result_ = result == kNoResult ? kResultCancel : result; }
  bool is_modal() const noexcept { return modal_; }

  // The button that Enter presses; 0 for none.
  void set_default_button(int id) noexcept { default_button_ = id; }

 protected:
  // Creates the top-level window (its class registered on first use) at `outer`, in
  // screen pixels, and the window's font at its DPI. False when the system refused.
  bool create_window(const wchar_t* class_name, std::u16string_view caption, DWORD style, DWORD ex_style,
                     HWND owner, Bounds outer);
  // A child control at `bounds` in client pixels of `parent` (this window when null),
  // with the window's font. Null when the system refused.
  HWND add_control(const wchar_t* control_class, std::u16string_view text, DWORD style, DWORD ex_style,
                   Bounds bounds, int id, HWND parent = nullptr);
  // Remakes the window's font, for the DPI of a window that moved to another monitor.
  void remake_font(std::u16string_view face, int points);
  // Before create_window: the window is laid out in a script's pixels, which no DPI
  // scales, and so are its fonts.
  void use_script_pixels() noexcept { fonts_in_script_pixels_ = true; }

  // Handlers; the defaults do nothing but what the base describes.
  virtual LRESULT on_message(UINT message, WPARAM w, LPARAM l);
  virtual void on_command(int /*id*/, int /*code*/, HWND /*control*/) {}
  virtual LRESULT on_notify(const NMHDR& /*header*/) { return 0; }
  virtual void on_timer(UINT_PTR /*id*/) {}
  // The close button or Alt+F4: a modal window ends with Cancel, any other is hidden.
  virtual void on_close();
  // The DPI changed (the window moved to another monitor); `suggested` is the system's
  // new outer rectangle. The default takes it and remakes the font.
  virtual void on_dpi_changed(int dpi, const RECT& suggested);
  // A modal window has just been shown, before its loop takes the first message.
  virtual void on_modal_shown() {}
  // The window has gone: the handle is null again. An object that owns itself may delete
  // itself here and nowhere else.
  virtual void on_destroyed() {}

  LRESULT default_procedure(UINT message, WPARAM w, LPARAM l) noexcept;

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) noexcept;
  LRESULT dispatch_message(UINT message, WPARAM w, LPARAM l);

  HWND handle_ = nullptr;
  int dpi_ = 96;
  win32::UniqueFont font_;
  std::u16string font_face_;
  int font_points_ = 8;
  bool fonts_in_script_pixels_ = false;
  int default_button_ = 0;
  int modal_result_ = kNoResult;
  bool modal_ = false;
};

}  // namespace dorovev::ui
