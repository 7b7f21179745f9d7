// The key guardian on POSIX systems: a fork of the bar, made before any thread starts, that
// listens on a socket for the keys the bar presses and lets go of those still down once the
// socket closes, which happens however the bar's process ends (a kill -9 included).

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/key_guard.h"

namespace kavo::platform {
namespace {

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

  GuardUntilChannelEnds(
      [fd](char* buffer, std::size_t size) -> std::size_t {
        while (true) {
          const ssize_t n = ::read(fd, buffer, size);
          if (n < 0 && errno == EINTR) continue;
          return n > 0 ? static_cast<std::size_t>(n) : 0;
        }
      },
      release);
  ::_exit(0);
}

class SocketChannel final : public GuardChannel {
 public:
  explicit SocketChannel(int fd) : fd_(fd) {}
  ~SocketChannel() override { ::close(fd_); }

  bool Write(std::string_view bytes) override {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = errno;
        return false;
      }
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  std::string Failure() const override { return std::strerror(error_); }

 private:
  int fd_;
  int error_ = 0;
};

void Warn(const char* what) {
  std::fprintf(stderr, "Kavo: %s: %s; keys held when the bar is killed may stay down.\n", what,
               std::strerror(errno));
}

ChannelKeyGuard& Guard() {
  static ChannelKeyGuard guard;
  return guard;
}

}  // namespace

KeyGuard& ProcessKeyGuard() {
  return Guard();
}

void StartKeyGuard(LeftKeysRelease release) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return Warn("socketpair");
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
  Guard().Connect(std::make_unique<SocketChannel>(ends[0]));
}

std::optional<int> RunAsKeyGuard(int, char**, LeftKeysRelease) {
  return std::nullopt;  // a fork, never started anew
}

}  // namespace kavo::platform
