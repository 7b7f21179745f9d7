#pragma once
// The bar's own window on Windows: a task-bar button, never activated, no press-and-hold, and
// on the virtual desktop the user works on.

#include <windows.h>

#include <optional>

#include "platform/win32/virtual_desktops.h"
#include "platform/window_shell.h"

namespace kavo::platform::win32 {

class Win32WindowShell final : public ToolkitShell {
 public:
  Win32WindowShell() : ToolkitShell(ShellFacts{}) {}
  ~Win32WindowShell() override;

  void TakeAsMainWindow(WindowHandle window) override;
  bool FrontForPopup(WindowHandle window) override;

 private:
  static void CALLBACK FrontChanged(HWINEVENTHOOK, DWORD, HWND front, LONG object, LONG child,
                                    DWORD, DWORD);

  HWND bar_ = nullptr;
  std::optional<VirtualDesktopCalls> desktops_;
  HWINEVENTHOOK followHook_ = nullptr;
  // The shell the foreground notices report to: out-of-context notices come to the thread that
  // asked for them, and carry no context of their own.
  static thread_local Win32WindowShell* followed_;
};

}  // namespace kavo::platform::win32
