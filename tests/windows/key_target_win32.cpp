// A window for the end-to-end tests under Wine: writes each key message it receives, and each
// time it becomes or stops being the active window, and the left button's presses and
// releases on it, to a log, one line each, flushed at once: "KEYDOWN 17", "CHAR 26", "KEYUP 90",
// "SYSKEYDOWN 18", "ACTIVE", "INACTIVE", "BUTTONDOWN 1", "BUTTONUP 1".
//
//   kavo_key_target_win32.exe TITLE LOGFILE [X Y]
//
// Or, to read another program's window as the system sees it: writes the value of the window
// property NAME of the window titled TITLE to LOGFILE ("none" where it has no such property).
//
//   kavo_key_target_win32.exe --property TITLE NAME LOGFILE
//
// Or, as Windows ends the session (signing out): asks the window titled TITLE whether the
// session may end, then tells it that it ends, and writes its answer to LOGFILE ("yes", "no").
//
//   kavo_key_target_win32.exe --end-session TITLE LOGFILE
//
// Or holds FILE open without sharing it, as a program that keeps its file to itself, until
// ended; says "holding" on standard error once it does.
//
//   kavo_key_target_win32.exe --hold FILE

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::FILE* g_log = nullptr;

void Log(const char* what, WPARAM code) {
  std::fprintf(g_log, "%s %u\n", what, static_cast<unsigned>(code));
  std::fflush(g_log);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_KEYDOWN:
      Log("KEYDOWN", w);
      return 0;
    case WM_KEYUP:
      Log("KEYUP", w);
      return 0;
    case WM_SYSKEYDOWN:
      Log("SYSKEYDOWN", w);
      break;
    case WM_SYSKEYUP:
      Log("SYSKEYUP", w);
      break;
    case WM_CHAR:
      Log("CHAR", w);
      return 0;
    case WM_LBUTTONDOWN:
      Log("BUTTONDOWN", 1);
      break;
    case WM_LBUTTONUP:
      Log("BUTTONUP", 1);
      break;
    case WM_ACTIVATE:
      std::fputs(LOWORD(w) == WA_INACTIVE ? "INACTIVE\n" : "ACTIVE\n", g_log);
      std::fflush(g_log);
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, w, l);
}

std::wstring Wide(const char* utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n > 0 ? n - 1 : 0), L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), n);
  return text;
}

int WriteProperty(const char* title, const char* name, const char* path) {
  const HWND window = FindWindowW(nullptr, Wide(title).c_str());
  if (!window) return 1;
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  const HANDLE value = GetPropW(window, Wide(name).c_str());
  if (value) {
    std::fprintf(out, "%llu\n",
                 static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(value)));
  } else {
    std::fputs("none\n", out);
  }
  std::fclose(out);
  return 0;
}

int EndSession(const char* title, const char* path) {
  const HWND window = FindWindowW(nullptr, Wide(title).c_str());
  if (!window) return 1;
  DWORD_PTR answer = 0;
  const LRESULT sent = SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                           SMTO_NORMAL, 10000, &answer);
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  std::fputs(sent && answer ? "yes\n" : "no\n", out);
  std::fclose(out);
  // The window may be gone by now, as the program ended.
  if (sent && answer) {
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                        &answer);
  }
  return 0;
}

// Holds the file open without sharing it (as a program that keeps its file to itself), until
// ended.
int HoldFile(const char* path) {
  const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::fputs("holding\n", stderr);
  std::fflush(stderr);
  Sleep(INFINITE);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--hold") return HoldFile(argv[2]);
  if (argc == 5 && std::string(argv[1]) == "--property") {
    return WriteProperty(argv[2], argv[3], argv[4]);
  }
  if (argc == 4 && std::string(argv[1]) == "--end-session") {
    return EndSession(argv[2], argv[3]);
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TITLE LOGFILE [X Y]\n", argv[0]);
    return 2;
  }
  g_log = std::fopen(argv[2], "ab");
  if (!g_log) return 1;
  const int x = argc > 4 ? std::atoi(argv[3]) : 400;
  const int y = argc > 4 ? std::atoi(argv[4]) : 300;

  WNDCLASSW type{};
  type.lpfnWndProc = WindowProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  type.lpszClassName = L"KavoKeyTarget";
  RegisterClassW(&type);
  const HWND window =
      CreateWindowExW(0, type.lpszClassName, Wide(argv[1]).c_str(), WS_OVERLAPPEDWINDOW, x, y, 300,
                      200, nullptr, nullptr, type.hInstance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  std::fclose(g_log);
  return 0;
}
