#pragma once
// Windows' own surfaces, which are never the user's target: the desktop, the task bars and their
// overflow, Start, Search, the notification centre, Task View and the switcher, the touch
// keyboard. Known by the window's class or by the program that draws it.

#include <string_view>

namespace kavo::platform::win32 {

// program: the executable's name without its folder and ".exe", any letter case.
bool IsWindowsOwnSurface(std::wstring_view windowClass, std::wstring_view program);

// Store programs all run in windows of this host; the program is the one drawing its content.
bool IsStoreAppFrameHost(std::wstring_view program);
inline constexpr std::wstring_view kStoreAppContentClass = L"Windows.UI.Core.CoreWindow";

}  // namespace kavo::platform::win32
