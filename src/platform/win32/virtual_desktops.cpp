/*
 * Wraps the system's virtual desktop manager in three callables and uses them to move the bar onto
 * the desktop of the window in front. SystemVirtualDesktops creates the COM manager once and
 * shares it among the callables; if creation fails, each callable answers nothing or false.
 * FollowToFrontDesktop works only through the calls it is given.
 */
#include "platform/win32/virtual_desktops.h"

#include <shobjidl.h>

#include <memory>

namespace kavo::platform::win32 {

namespace {

// shobjidl.h's identifiers (MinGW's import library lacks them).
constexpr CLSID kManagerClass = {
    0xaa509086, 0x5ca9, 0x4c25, {0x8f, 0x95, 0x58, 0x9d, 0x3c, 0x07, 0xb4, 0x8a}};
constexpr IID kManagerInterface = {
    0xa5cd92ff, 0x29be, 0x454c, {0x8d, 0x04, 0xd8, 0x28, 0x79, 0xfb, 0x3f, 0x1b}};

}  // namespace

VirtualDesktopCalls SystemVirtualDesktops() {
  IVirtualDesktopManager* manager = nullptr;
  // Windows 10 and later; elsewhere there are no virtual desktops to follow.
  if (FAILED(CoCreateInstance(kManagerClass, nullptr, CLSCTX_ALL, kManagerInterface,
                              reinterpret_cast<void**>(&manager))) ||
      !manager) {
    // The first fallback answers nothing, which FollowToFrontDesktop's value_or(true) reads as the
    // bar being on the current desktop, so it never moves.
    return {[](HWND) { return std::optional<bool>(); }, [](HWND) { return std::optional<GUID>(); },
            [](HWND, const GUID&) { return false; }};
  }
  // One manager for the program's life, released with the last copy of the calls.
  const std::shared_ptr<IVirtualDesktopManager> shared(
      manager, [](IVirtualDesktopManager* m) { m->Release(); });
  return {
      [shared](HWND window) -> std::optional<bool> {
        BOOL on = FALSE;
        if (FAILED(shared->IsWindowOnCurrentVirtualDesktop(window, &on))) return std::nullopt;
        return on != FALSE;
      },
      [shared](HWND window) -> std::optional<GUID> {
        GUID desktop{};
        // A zero GUID counts as no desktop, as for a window that belongs to none.
        if (FAILED(shared->GetWindowDesktopId(window, &desktop)) || desktop == GUID{}) {
          return std::nullopt;
        }
        return desktop;
      },
      [shared](HWND window, const GUID& desktop) {
        return SUCCEEDED(shared->MoveWindowToDesktop(window, desktop));
      },
  };
}

bool FollowToFrontDesktop(HWND bar, HWND front, const VirtualDesktopCalls& calls) {
  // An unknown answer for the bar counts as already there, so nothing moves.
  if (!bar || !front || front == bar || calls.onCurrentDesktop(bar).value_or(true)) return false;
  const std::optional<GUID> desktop = calls.desktopOf(front);
  return desktop && calls.moveTo(bar, *desktop);
}

}  // namespace kavo::platform::win32
