// The bar following the user from one virtual desktop to another, through a manager of the
// test's own: it moves to the desktop of the window in front once that is not its own.

#include "platform/win32/virtual_desktops.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace kavo::platform::win32 {
namespace {

const HWND kBar = reinterpret_cast<HWND>(1), kEditor = reinterpret_cast<HWND>(2),
           kTaskBar = reinterpret_cast<HWND>(3);
constexpr GUID kFirst = {1, 0, 0, {0}}, kSecond = {2, 0, 0, {0}};

TEST(VirtualDesktops, TheBarMovesToTheDesktopOfTheWindowInFront) {
  struct Case {
    const char* what;
    std::optional<bool> barOnCurrent;
    HWND front;
    std::optional<GUID> moved;
  };
  const Case cases[] = {
      {"the bar is on the desktop shown", true, kEditor, std::nullopt},
      {"the user switched to the editor's desktop", false, kEditor, kSecond},
      {"a window of no desktop in front (the task bar)", false, kTaskBar, std::nullopt},
      {"nothing in front", false, nullptr, std::nullopt},
      {"the bar itself in front", false, kBar, std::nullopt},
      {"no virtual desktops (the manager cannot tell)", std::nullopt, kEditor, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<GUID> moved;
    std::map<HWND, GUID> desktops = {{kBar, kFirst}, {kEditor, kSecond}};
    const VirtualDesktopCalls calls{
        [&](HWND window) { return window == kBar ? c.barOnCurrent : std::optional<bool>(true); },
        [&](HWND window) -> std::optional<GUID> {
          if (!desktops.contains(window)) return std::nullopt;
          return desktops[window];
        },
        [&](HWND window, const GUID& desktop) {
          EXPECT_EQ(window, kBar);
          moved = desktop;
          return true;
        }};
    EXPECT_EQ(FollowToFrontDesktop(kBar, c.front, calls), c.moved.has_value());
    EXPECT_EQ(moved.has_value(), c.moved.has_value());
    if (moved && c.moved) {
      EXPECT_TRUE(IsEqualGUID(*moved, *c.moved));
    }
  }
}

}  // namespace
}  // namespace kavo::platform::win32
