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

class PipeChannel final : public GuardChannel {
 public:
  explicit PipeChannel(HANDLE write) : write_(write) {}
  ~PipeChannel() override { CloseHandle(write_); }

  bool Write(std::string_view bytes) override {
    DWORD written = 0;
    if (WriteFile(write_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size()) {
      return true;
    }
    error_ = GetLastError();
    return false;
  }
  std::string Failure() const override { return "error " + std::to_string(error_); }

 private:
  HANDLE write_;
  DWORD error_ = 0;
};

void Warn(const char* what, DWORD error) {
  std::fprintf(stderr, "Kavo: %s failed (%lu); keys held when the bar is ended may stay down.\n",
               what, error);
}

ChannelKeyGuard& Guard() {
  static ChannelKeyGuard guard;
  return guard;
}

}  // namespace

KeyGuard& ProcessKeyGuard() {
  return Guard();
}

void StartKeyGuard(LeftKeysRelease) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return Warn("CreatePipe", GetLastError());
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
  const DWORD error = started ? 0 : GetLastError();
  CloseHandle(read);
  if (!started) {
    Warn("CreateProcess", error);
    CloseHandle(write);
    return;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  Guard().Connect(std::make_unique<PipeChannel>(write));
}

std::optional<int> RunAsKeyGuard(int argc, char** argv, LeftKeysRelease release) {
  if (argc != 3 || std::strcmp(argv[1], kGuardOption) != 0) return std::nullopt;
  const auto pipe = reinterpret_cast<HANDLE>(std::strtoull(argv[2], nullptr, 10));
  GuardUntilChannelEnds(
      [pipe](char* buffer, std::size_t size) -> std::size_t {
        DWORD read = 0;
        return ReadFile(pipe, buffer, static_cast<DWORD>(size), &read, nullptr) ? read : 0;
      },
      release);
  return 0;
}

}  // namespace kavo::platform
