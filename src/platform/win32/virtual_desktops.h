#pragma once
// Windows 10 and 11 show a window on the virtual desktop it was opened on alone, unless it is a
// tool window, which has no task-bar button; the bar has one, so it follows the user instead:
// once the window in front is on another virtual desktop, the bar moves there.

#include <windows.h>

#include <functional>
#include <optional>

namespace kavo::platform::win32 {

// The system's virtual desktop manager, each call answering nothing where it cannot tell
// (Windows before 10, a window of no desktop such as the task bar).
struct VirtualDesktopCalls {
  std::function<std::optional<bool>(HWND window)> onCurrentDesktop;
  std::function<std::optional<GUID>(HWND window)> desktopOf;
  std::function<bool(HWND window, const GUID& desktop)> moveTo;
};

// The system's manager; calls that answer nothing where there is none.
VirtualDesktopCalls SystemVirtualDesktops();

// Moves the bar to the virtual desktop of the window in front, when that is not the bar's.
// True when it moved it.
bool FollowToFrontDesktop(HWND bar, HWND front, const VirtualDesktopCalls& calls);

}  // namespace kavo::platform::win32
