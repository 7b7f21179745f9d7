// The key guardian on POSIX systems: a fork of the bar, made before any thread starts, that
// listens on a socket for the keys the bar presses and lets go of those still down once the
// socket closes, which happens however the bar's process ends (a kill -9 included).

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/key_guard.h"

namespace kavo::platform {
namespace {

// The guardian reads lines: "W <desktop> <address>", "+<code> <code>..." (going down) and
// "-<code> ..." (come up).
std::vector<std::uint32_t> Codes(std::string_view text) {
  std::vector<std::uint32_t> codes;
  std::uint32_t code = 0;
  bool inNumber = false;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      code = code * 10 + static_cast<std::uint32_t>(c - '0');
      inNumber = true;
    } else if (inNumber) {
      codes.push_back(code);
      code = 0;
      inNumber = false;
    }
  }
  if (inNumber) codes.push_back(code);
  return codes;
}

[[noreturn]] void RunGuardian(int fd, LeftKeysRelease release) {
  ::prctl(PR_SET_NAME, "kavo-keyguard");
  // A Ctrl+C in the bar's terminal or a session's hang-up ends the bar; the guardian must live on
  // to see it go and follows once it has let go.
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE}) {
    ::signal(signal, SIG_IGN);
  }
  // Nothing of the bar's stays open here but standard error: whoever waits for the bar's output
  // to end (a terminal's pipe, a test) must not wait for the guardian.
  if (const int null = ::open("/dev/null", O_RDWR); null >= 0) {
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    if (null > STDERR_FILENO) ::close(null);
  }
  if (fd > STDERR_FILENO + 1) ::close_range(STDERR_FILENO + 1, static_cast<unsigned>(fd) - 1, 0);
  ::close_range(static_cast<unsigned>(fd) + 1, ~0u, 0);

  std::string desktop, address, pending;
  std::vector<std::uint32_t> held;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line.starts_with("W ")) {
        const std::size_t space = line.find(' ', 2);
        desktop = line.substr(2, space - 2);
        address = space == std::string::npos ? "" : line.substr(space + 1);
        held.clear();
      } else if (line.starts_with('+')) {
        const auto codes = Codes(line);
        held.insert(held.end(), codes.begin(), codes.end());
      } else if (line.starts_with('-')) {
        for (const std::uint32_t code : Codes(line)) {
          const auto it = std::find(held.rbegin(), held.rend(), code);
          if (it != held.rend()) held.erase(std::next(it).base());
        }
      }
    }
  }
  if (!held.empty() && !desktop.empty()) {
    std::reverse(held.begin(), held.end());
    release(desktop, address, held);
  }
  ::_exit(0);
}

class SocketGuard final : public KeyGuard {
 public:
  void Start(LeftKeysRelease release) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
      Warn("socketpair");
      return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ends[0]);
      RunGuardian(ends[1], release);
    }
    ::close(ends[1]);
    if (pid < 0) {
      Warn("fork");
      ::close(ends[0]);
      return;
    }
    fd_ = ends[0];
  }

  void Watch(std::string_view desktop, std::string_view address) override {
    Send("W " + std::string(desktop) + " " + std::string(address) + "\n");
  }
  void Pressing(const std::vector<std::uint32_t>& codes) override { Send(Line('+', codes)); }
  void Released(const std::vector<std::uint32_t>& codes) override { Send(Line('-', codes)); }

 private:
  static std::string Line(char sign, const std::vector<std::uint32_t>& codes) {
    std::string line(1, sign);
    for (const std::uint32_t code : codes) line += std::to_string(code) + " ";
    line += '\n';
    return line;
  }

  void Send(const std::string& line) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < line.size()) {
      const ssize_t n = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        Warn("the key guardian");
        ::close(fd_);
        fd_ = -1;
        return;
      }
      sent += static_cast<std::size_t>(n);
    }
  }

  static void Warn(const char* what) {
    std::fprintf(stderr, "Kavo: %s: %s; keys held when the bar is killed may stay down.\n", what,
                 std::strerror(errno));
  }

  int fd_ = -1;
};

SocketGuard& Guard() {
  static SocketGuard guard;
  return guard;
}

}  // namespace

KeyGuard& ProcessKeyGuard() {
  return Guard();
}

void StartKeyGuard(LeftKeysRelease release) {
  Guard().Start(release);
}

}  // namespace kavo::platform
