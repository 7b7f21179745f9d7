/*
 * Names the program behind a window and tells Windows' own surfaces apart from program windows.
 * ProgramOfWindow names the window's process. If that process is the Store frame host,
 * HostedProcess searches the frame's children for a content-class window from a different process
 * and names that one instead. IsWindowsOwnWindow accepts the shell and desktop windows outright
 * and otherwise passes class and process name to IsWindowsOwnSurface.
 */
#include "platform/win32/window_programs.h"

#include "platform/win32/process_facts.h"
#include "platform/win32/shell_surfaces.h"

namespace kavo::platform::win32 {
namespace {

DWORD ProcessOf(HWND window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

// The process drawing a Store program's content inside the frame host's window: its content
// window's, a child of another process's.
DWORD HostedProcess(HWND frame, DWORD framePid) {
  struct Search {
    DWORD framePid;
    DWORD found;
  } search{framePid, 0};
  EnumChildWindows(
      frame,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        const DWORD pid = ProcessOf(child);
        // The pid test skips the frame host's own children, and returning FALSE ends the walk at
        // the first match.
        if (pid != s->framePid && ClassOf(child) == kStoreAppContentClass) {
          s->found = pid;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  const int n = GetClassNameW(window, name, 256);
  // GetClassNameW returns 0 on failure, which gives an empty name.
  return std::wstring(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::wstring ProgramOfWindow(HWND window) {
  const DWORD pid = ProcessOf(window);
  if (pid == 0) return L"";
  std::wstring name = ProgramOfProcess(pid);
  if (IsStoreAppFrameHost(name)) {
    if (const DWORD hosted = HostedProcess(window, pid)) name = ProgramOfProcess(hosted);
  }
  return name;
}

bool IsWindowsOwnWindow(HWND window) {
  if (window == GetShellWindow() || window == GetDesktopWindow()) return true;
  const DWORD pid = ProcessOf(window);
  return IsWindowsOwnSurface(ClassOf(window), pid ? ProgramOfProcess(pid) : L"");
}

}  // namespace kavo::platform::win32
