// The desktop backend for Windows, of its rooms: which window the user works in and the strokes
// that tell (window_tracking_win32), keys through SendInput (key_sending_win32), and the bar's
// own window (window_shell_win32).

#include "platform/win32/win32_desktop.h"

#include <windows.h>

#include "platform/key_guard.h"
#include "platform/win32/key_inputs.h"
#include "platform/win32/key_sending_win32.h"
#include "platform/win32/keyboard_layout.h"
#include "platform/win32/window_shell_win32.h"
#include "platform/win32/window_tracking_win32.h"

namespace kavo::platform::win32 {
namespace {

// keys_ takes a reference to tracking_, which works only because tracking_ is declared first and
// so is built first.
class Win32Desktop final : public Desktop {
 public:
  Win32Desktop(const InputCalls& calls, KeyGuard& guard)
      : tracking_(calls), keys_(calls, guard, tracking_) {}

  WindowTracking& Tracking() override { return tracking_; }
  KeyInjection& Keys() override { return keys_; }
  WindowShell& Shell() override { return shell_; }
  EventSource* Events() override { return nullptr; }
  std::string Problem() const override { return ""; }

 private:
  Win32Tracking tracking_;
  Win32Keys keys_;
  Win32WindowShell shell_;
};

}  // namespace

const InputCalls& SystemInputCalls() {
  // Built once on first use and returned by reference, so every caller shares the one set of
  // system calls.
  static const InputCalls calls{
      [](std::vector<INPUT>& inputs) {
        // An empty batch reports 0 inserted without calling SendInput.
        return inputs.empty()
                   ? 0u
                   : SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
      },
      [] { return GetForegroundWindow(); },
      [](HWND window) {
        ::BringWindowToTop(window);
        SetForegroundWindow(window);
      },
  };
  return calls;
}

std::unique_ptr<Desktop> MakeWin32Desktop() {
  // Registers "win32" with the process-wide guard before handing that same guard to the desktop.
  ProcessKeyGuard().Watch("win32", "");
  return MakeWin32Desktop(SystemInputCalls(), ProcessKeyGuard());
}

std::unique_ptr<Desktop> MakeWin32Desktop(const InputCalls& calls, KeyGuard& guard) {
  return std::make_unique<Win32Desktop>(calls, guard);
}

void ReleaseKeysLeftDown(const std::vector<std::uint32_t>& codes) {
  // Scan codes are looked up for the layout LayoutInFront returns at the moment of release, not
  // the layout from when the keys went down.
  std::vector<INPUT> inputs = ReleaseInputs(codes, ScanCodesOf(LayoutInFront()));
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace kavo::platform::win32
