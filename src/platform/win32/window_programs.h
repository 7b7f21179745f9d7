#pragma once
// Which program a window belongs to, and whether it is one of Windows' own surfaces.

#include <windows.h>

#include <string>

namespace kavo::platform::win32 {

std::wstring ClassOf(HWND window);
// The program of the window's process; for a Store program's frame, the program drawing its
// content, since every Store program's window belongs to the one frame host.
std::wstring ProgramOfWindow(HWND window);
// The desktop, the task bars, Start, Search, Task View and the like.
bool IsWindowsOwnWindow(HWND window);

}  // namespace kavo::platform::win32
