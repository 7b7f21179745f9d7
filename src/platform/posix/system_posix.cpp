#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>

#include "base/text_codec.h"
#include "platform/system.h"

namespace kavo::platform {

std::u16string ExecutablePath() {
  std::string buffer(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (n <= 0) return u"";
  buffer.resize(static_cast<std::size_t>(n));
  return FromUtf8Lossy(buffer);
}

bool HasDesktopSession() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

namespace {

// A folder of this user's that nobody else may enter or change, and no link to one elsewhere.
bool IsPrivateFolder(const std::string& path) {
  struct stat status;
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

// The folder, made where it is missing; empty when it is not, or cannot be, private.
std::string MadePrivate(const std::string& path, ErrorCode& error) {
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return "";
  }
  if (IsPrivateFolder(path)) return path;
  error = EACCES;  // another user's, a link, or open to others
  return "";
}

std::string FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? value : "";
}

}  // namespace

std::u16string PrivateRuntimeFolder(ErrorCode& error) {
  error = 0;
  if (const std::string runtime = FromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty()) {
    return FromUtf8Lossy(runtime);
  }
  const std::string user = std::to_string(::getuid());
  std::string temporary = FromEnvironment("TMPDIR");
  if (temporary.empty()) temporary = "/tmp";
  if (std::string folder = MadePrivate(temporary + "/kavo-" + user, error); !folder.empty()) {
    return FromUtf8Lossy(folder);
  }
  // A name in the temporary folder that anyone may take first: the user's own cache instead.
  std::string cache = FromEnvironment("XDG_CACHE_HOME");
  if (cache.empty()) {
    const std::string home = FromEnvironment("HOME");
    if (home.empty()) return u"";
    cache = home + "/.cache";
    ::mkdir(cache.c_str(), 0700);
  }
  ::mkdir((cache + "/kavo").c_str(), 0700);
  if (std::string folder = MadePrivate(cache + "/kavo/run-" + user, error); !folder.empty()) {
    error = 0;
    return FromUtf8Lossy(folder);
  }
  return u"";
}

std::u16string FolderOf(std::u16string_view path) {
  const auto slash = path.find_last_of(u'/');
  return slash == std::u16string_view::npos ? u"./" : std::u16string(path.substr(0, slash + 1));
}

std::u16string SystemDefaultLocaleName() {
  // The locale the user's session asks for, as the C library resolves it.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return FromUtf8Lossy(value);
  }
  const char* current = std::setlocale(LC_MESSAGES, nullptr);
  return FromUtf8Lossy(current ? current : "C");
}

namespace {

int g_closePipe[2] = {-1, -1};
volatile std::sig_atomic_t g_loopListens = 0;

extern "C" void OnCloseSignal(int sig) {
  if (!g_loopListens) {
    // The default action, which ends the program once this handler returns.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
    return;
  }
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(g_closePipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

int CloseRequestDescriptor() {
  if (g_closePipe[0] >= 0) return g_closePipe[0];
  if (::pipe2(g_closePipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
  return g_closePipe[0];
}

void ListenForCloseRequests() {
  g_loopListens = 1;
}

void EndWithin(std::chrono::milliseconds delay) {
  // SIGALRM's default action ends the process.
  ::signal(SIGALRM, SIG_DFL);
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(delay.count() / 1000);
  timer.it_value.tv_usec = static_cast<suseconds_t>(delay.count() % 1000 * 1000);
  ::setitimer(ITIMER_REAL, &timer, nullptr);
}

void AcknowledgeCloseRequest() {
  char buffer[64];
  while (::read(g_closePipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace kavo::platform
