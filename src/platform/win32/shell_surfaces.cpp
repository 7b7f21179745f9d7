#include "platform/win32/shell_surfaces.h"

#include <algorithm>
#include <cwctype>

namespace kavo::platform::win32 {
namespace {

bool SameName(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// The desktop behind the icons, the task bars and the notification area's overflow (Windows 10
// and 11), Task View and Alt+Tab (10 and 11).
constexpr std::wstring_view kShellClasses[] = {
    L"Progman",
    L"WorkerW",
    L"Shell_TrayWnd",
    L"Shell_SecondaryTrayWnd",
    L"NotifyIconOverflowWindow",
    L"TopLevelWindowForOverflowXamlIsland",
    L"MultitaskingViewFrame",
    L"XamlExplorerHostIslandWindow",
    L"ForegroundStaging",
};

// Start, Search, the notification centre and quick settings, the touch keyboard and emoji
// panel, the lock screen: each a program of its own drawing in a window of a common class.
constexpr std::wstring_view kShellPrograms[] = {
    L"ShellExperienceHost",
    L"StartMenuExperienceHost",
    L"SearchHost",
    L"SearchApp",
    L"SearchUI",
    L"TextInputHost",
    L"LockApp",
    L"ShellHost",
};

}  // namespace

bool IsWindowsOwnSurface(std::wstring_view windowClass, std::wstring_view program) {
  const auto is = [](std::wstring_view name) {
    return [name](std::wstring_view known) { return SameName(name, known); };
  };
  return std::ranges::any_of(kShellClasses, is(windowClass)) ||
         std::ranges::any_of(kShellPrograms, is(program));
}

bool IsStoreAppFrameHost(std::wstring_view program) {
  return SameName(program, L"ApplicationFrameHost");
}

}  // namespace kavo::platform::win32
