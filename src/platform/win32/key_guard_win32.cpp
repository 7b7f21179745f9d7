// The key guardian on Windows: the program started again with a pipe of the bar's, reading the
// keys the bar presses. Windows keeps a key that SendInput pressed down after the process that
// pressed it has ended; the pipe breaks however the bar ends (TerminateProcess included), and the
// guardian then lets go of what is still down.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/key_guard.h"

namespace kavo::platform {
namespace {

constexpr char kGuardOption[] = "--key-guard";

class PipeGuard final : public KeyGuard {
 public:
  void Start() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) return Warn("CreatePipe");
    // Only the reading end goes to the guardian: the pipe breaks when the bar's end closes.
    SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
    wchar_t exe[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH * 4);
    std::wstring command = L"\"" + std::wstring(exe, length) + L"\" " + L"--key-guard " +
                           std::to_wstring(reinterpret_cast<std::uintptr_t>(read));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(exe, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW | BELOW_NORMAL_PRIORITY_CLASS, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(read);
    if (!started) {
      CloseHandle(write);
      return Warn("CreateProcess");
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    write_ = write;
  }

  void Watch(std::string_view desktop, std::string_view address) override {
    Send(GuardWatchLine(desktop, address));
  }
  void Pressing(const std::vector<std::uint32_t>& codes) override { Send(GuardLine('+', codes)); }
  void Released(const std::vector<std::uint32_t>& codes) override { Send(GuardLine('-', codes)); }

 private:
  void Send(const std::string& line) {
    DWORD written = 0;
    if (!write_ ||
        WriteFile(write_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
      return;
    }
    Warn("the key guardian");
    CloseHandle(write_);
    write_ = nullptr;
  }

  static void Warn(const char* what) {
    std::fprintf(stderr, "Kavo: %s failed (%lu); keys held when the bar is ended may stay down.\n",
                 what, GetLastError());
  }

  HANDLE write_ = nullptr;
};

PipeGuard& Guard() {
  static PipeGuard guard;
  return guard;
}

}  // namespace

KeyGuard& ProcessKeyGuard() {
  return Guard();
}

void StartKeyGuard(LeftKeysRelease) {
  Guard().Start();
}

std::optional<int> RunAsKeyGuard(int argc, char** argv, LeftKeysRelease release) {
  if (argc != 3 || std::strcmp(argv[1], kGuardOption) != 0) return std::nullopt;
  const auto pipe = reinterpret_cast<HANDLE>(std::strtoull(argv[2], nullptr, 10));
  GuardRecord record;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
    record.Feed(std::string_view(buffer, read));
  }
  record.ReleaseWith(release);
  return 0;
}

}  // namespace kavo::platform
