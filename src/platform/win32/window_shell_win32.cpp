#include "platform/win32/window_shell_win32.h"

#include <commctrl.h>

namespace kavo::platform::win32 {
namespace {

// The tablet window property and its press-and-hold flag (tpcshrd.h; MinGW's copy lacks the
// property's name).
constexpr wchar_t kTabletPenServiceProperty[] = L"MicrosoftTabletPenServiceProperty";
constexpr DWORD kTabletDisablePressAndHold = 0x00000001;

// What keeps the bar from taking the keyboard and gives it its task-bar button.
constexpr LONG_PTR kBarStyles = WS_EX_APPWINDOW | WS_EX_NOACTIVATE;
LONG_PTR BarStyles(LONG_PTR styles) {
  return (styles & ~WS_EX_TOOLWINDOW) | kBarStyles;
}

// The toolkit sets the window's extended styles anew from its own flags whenever they change;
// the bar's are kept through every such change, or its clicks would take the keyboard from the
// target from then on.
LRESULT CALLBACK KeepBarStyles(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                               DWORD_PTR) {
  if (message == WM_STYLECHANGING && static_cast<int>(wparam) == GWL_EXSTYLE) {
    auto* change = reinterpret_cast<STYLESTRUCT*>(lparam);
    change->styleNew = static_cast<DWORD>(BarStyles(change->styleNew));
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &KeepBarStyles, id);
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace

thread_local Win32WindowShell* Win32WindowShell::followed_ = nullptr;

// Qt gives a frameless window no task-bar button of its own (nor, under Wine, a place among the
// window manager's windows, so nothing could close it from there). The bar's is a window that
// is never activated, not even by a click on it, yet has its task-bar button. A pen or a finger
// held on a button just presses it: Windows would otherwise draw its ring and turn the hold into
// a right-click, which a latch held with a pen must not become.
void Win32WindowShell::TakeAsMainWindow(WindowHandle window) {
  const HWND hwnd = reinterpret_cast<HWND>(window);
  SetWindowSubclass(hwnd, &KeepBarStyles, 1, 0);
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, BarStyles(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
  SetPropW(hwnd, kTabletPenServiceProperty,
           reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(kTabletDisablePressAndHold)));
  // With its task-bar button the bar stays on one virtual desktop: it follows the user to the
  // desktop of each window that comes to the front.
  bar_ = hwnd;
  if (!followHook_) {
    followed_ = this;
    followHook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr,
                                  &Win32WindowShell::FrontChanged, 0, 0, WINEVENT_OUTOFCONTEXT);
  }
}

Win32WindowShell::~Win32WindowShell() {
  if (followHook_) UnhookWinEvent(followHook_);
  if (followed_ == this) followed_ = nullptr;
}

// A menu of a window that is not in front stays open through clicks into other programs and
// never sees Escape. The click on the bar lets the bar take the front.
bool Win32WindowShell::FrontForPopup(WindowHandle window) {
  return SetForegroundWindow(reinterpret_cast<HWND>(window)) != FALSE;
}

void CALLBACK Win32WindowShell::FrontChanged(HWINEVENTHOOK, DWORD, HWND front, LONG object,
                                             LONG child, DWORD, DWORD) {
  Win32WindowShell* self = followed_;
  if (!self || object != OBJID_WINDOW || child != CHILDID_SELF) return;
  // Made at the first notice: the bar's start does not wait for the system's manager.
  if (!self->desktops_) self->desktops_ = SystemVirtualDesktops();
  FollowToFrontDesktop(self->bar_, front, *self->desktops_);
}

}  // namespace kavo::platform::win32
