// The status window of the FTP and mail commands: a small tool window with one line of text,
// kept for the life of the process once made.
#include "commands/net/transfer_status.h"

#include <windows.h>

#include <memory>

#include "engine/run_context.h"
#include "platform/win32/wide.h"
#include "ui/window_layer.h"

namespace dorovev {
namespace {

constexpr wchar_t kClassName[] = L"DorovevTransferStatus";
constexpr int kTextId = 100;
// Design pixels, for 96 dots per inch.
constexpr int kClientWidth = 287;
constexpr int kClientHeight = 17;
constexpr int kLeft = 2;
constexpr int kTop = 2;
constexpr char16_t kFontFace[] = u"MS Sans Serif";
constexpr int kFontPoints = 10;

class StatusWindow final : public ui::Window {
 public:
  bool create() {
    if (!create_window(kClassName, u"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW,
                       ui::owner_window(), ui::Bounds{kLeft, kTop, 100, 50})) {
      return false;
    }
    remake_font(kFontFace, kFontPoints);
    const SIZE outer = ui::outer_size_for_client(handle(), scaled(kClientWidth), scaled(kClientHeight));
    ::SetWindowPos(handle(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    text_ = add_control(L"STATIC", u"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 0,
                        ui::Bounds{0, 0, scaled(kClientWidth), scaled(kClientHeight)}, kTextId);
    return text_ != nullptr;
  }

  void show(std::u16string_view caption) {
    ::SetWindowTextW(handle(), win32::wide(caption).c_str());
    put(u"");
    ::SetWindowPos(handle(), HWND_TOPMOST, kLeft, kTop, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }

  void put(std::u16string_view text) {
    if (text_) ::SetWindowTextW(text_, win32::wide(text).c_str());
  }

  void hide() { ::ShowWindow(handle(), SW_HIDE); }

  bool shown() const { return handle() && ::IsWindowVisible(handle()); }

 protected:
  // The close button only hides the window; the command that showed it goes on.
  void on_close() override { hide(); }

 private:
  HWND text_ = nullptr;
};

// The window, made on first use; it lives as long as the process, as the other windows of
// the runtime do, and serves nested runs too.
struct TransferStatusTable final : ProcessTable {
  std::unique_ptr<StatusWindow> window;
};

StatusWindow* status_window(RunContext& run) { return run.process.table<TransferStatusTable>().window.get(); }

}  // namespace

void show_transfer_status(RunContext& run, std::u16string_view caption) {
  std::unique_ptr<StatusWindow>& window = run.process.table<TransferStatusTable>().window;
  if (!window || !window->handle()) {
    window = std::make_unique<StatusWindow>();
    if (!window->create()) {
      window.reset();
      return;
    }
  }
  window->show(caption);
  run.platform.process_messages();
}

void set_transfer_status(RunContext& run, std::u16string_view text) {
  StatusWindow* const window = status_window(run);
  if (!window || !window->shown()) return;
  window->put(text);
  run.platform.keep_responsive();
}

void close_transfer_status(RunContext& run) {
  StatusWindow* const window = status_window(run);
  if (window && window->shown()) window->hide();
}

}  // namespace dorovev
