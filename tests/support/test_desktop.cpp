/*
 * Runs a private X display for the end-to-end tests and drives it from outside, as a person at the
 * screen would. StartDesktop starts Xvfb, reads the display number it picks, exports it as DISPLAY
 * and then starts openbox. Every later helper reaches that display through DISPLAY, either
 * inherited by the shell commands Sh runs or read by XOpenDisplay(nullptr), so StartDesktop must
 * run first. The desktop's own processes live in file-scope pids that Kill sets back to -1, so the
 * stop functions can run more than once. Process wraps one started program with its standard error
 * captured to a temporary file, and WaitUntil is the polling loop that start-up and the window
 * helpers rely on.
 */
#include "test_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

// The test program's own environment, which Spawn copies as the base of each child's.
extern char** environ;

namespace kavo::e2e {
namespace {

// Pids of the desktop's own processes, -1 while none runs; Kill puts them back to -1.
pid_t g_xvfb = -1;
pid_t g_openbox = -1;
pid_t g_compositor = -1;

// Starts argv[0], looked up on PATH, in folder (the current one when empty), with the inherited
// environment plus env's "NAME=value" entries. Standard output goes to /dev/null and standard
// error to errorFile, truncated, or to /dev/null when errorFile is empty; throws when posix_spawnp
// reports an error.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder,
            const std::vector<std::string>& env, const std::string& errorFile) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  // A variable given replaces the one inherited (a program reads the first of two).
  for (const auto& e : env) {
    // The name keeps its '=', so "DISPLAY=:5" removes an inherited "DISPLAY=:0" but not a variable
    // that merely begins with DISPLAY.
    const std::string name = e.substr(0, e.find('=') + 1);
    std::erase_if(environment, [&](const std::string& old) { return old.starts_with(name); });
    environment.push_back(e);
  }
  std::vector<char*> envp, args;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  // posix_spawnp takes arrays of char*, so the strings are copied into buffers whose data()
  // pointers stay valid until the call, as environment's do.
  std::vector<std::string> argCopy = argv;
  for (auto& a : argCopy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The child changes to folder before the program runs; relative paths in argv are then read from
  // there.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

// Asks pid to end with SIGTERM and reaps it, polling every 20 ms for 50 rounds (about one second)
// before SIGKILL. The pid is left at -1 either way, and a pid of 0 or less is ignored, so a second
// call does nothing.
void Kill(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 50; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

}  // namespace

void StartDesktop() {
  // The write end goes to Xvfb through -displayfd; the parent closes its own copy so the read
  // below sees end-of-file if Xvfb exits without writing.
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe");
  // Xvfb picks a free display and writes its number to the descriptor.
  g_xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                  "-nolisten", "tcp"},
                 "", {}, "");
  ::close(fds[1]);
  // Collects the characters up to the newline; for example "5\n" makes DISPLAY ":5". Empty means
  // Xvfb ended or wrote nothing.
  std::string number;
  char c;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  // openbox is ready once it has named its theme on the root window, which it does after its
  // other start-up work and just before it takes windows in: a window mapped between its claim of
  // the window manager's place and then was never managed by the openbox of Debian 13, and stayed
  // off the screen. One that ends before (a display not yet answering on a loaded machine) is
  // started again, and says why at the last.
  const std::string errors = "/tmp/kavo-openbox-" + number + ".log";
  // Up to three tries, each waiting at most kPatience.
  for (int attempt = 0; attempt < 3; ++attempt) {
    g_openbox = Spawn({"openbox", "--sm-disable"}, "", {}, errors);
    bool ended = false;
    // ended is recorded inside the poll so that a dead openbox stops the wait at once instead of
    // at the timeout, and is told apart from a ready one.
    const bool ready = WaitUntil([&] {
      ended = ::waitpid(g_openbox, nullptr, WNOHANG) == g_openbox;
      return ended || Sh("xprop -root _OB_THEME").find(" = ") != std::string::npos;
    });
    if (ready && !ended) {
      std::remove(errors.c_str());
      return;
    }
    // An openbox already reaped by waitpid must not be signalled again, so its pid is cleared and
    // Kill then does nothing.
    if (ended) g_openbox = -1;
    Kill(g_openbox);
  }
  // After the last try fails, that try's standard error becomes the exception's message; the file
  // is removed on both paths.
  std::ifstream log(errors);
  const std::string why((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  std::remove(errors.c_str());
  throw std::runtime_error("openbox did not start: " + why);
}

std::string SetUpProblem(const std::function<void()>& setUp) {
  try {
    setUp();
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

// The compositor and window manager stop before the server they are connected to.
void StopDesktop() {
  StopCompositor();
  Kill(g_openbox);
  Kill(g_xvfb);
}

// A compositing manager owns the selection _NET_WM_CM_S<screen>, e.g. _NET_WM_CM_S0 on screen 0.
// Each call opens and closes its own connection, and gives false when the display cannot be
// opened.
bool CompositorRunning() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
  XCloseDisplay(display);
  return owned;
}

void StartCompositor(bool shadows) {
  // Does nothing when one was started already; otherwise throws unless the selection becomes owned
  // within kPatience.
  if (g_compositor > 0) return;
  std::vector<std::string> argv = {"xcompmgr"};
  if (shadows) argv.push_back("-c");
  g_compositor = Spawn(argv, "", {}, "");
  if (!WaitUntil(CompositorRunning)) throw std::runtime_error("xcompmgr did not start");
}

void StopCompositor() {
  Kill(g_compositor);
  // Waits for the selection to be released so later tests see no compositor; the wait's result is
  // not checked.
  WaitUntil([] { return !CompositorRunning(); });
}

std::vector<std::string> UnderWine(std::vector<std::string> argv) {
  // argv becomes the path in KAVO_WINE_RUN followed by the Windows program and its arguments.
  argv.insert(argv.begin(), KAVO_WINE_RUN);
  return argv;
}

// Standard error is discarded, the exit status is ignored, and a failing popen gives "". Only
// trailing newlines and spaces are trimmed, so "12345\n" becomes "12345" while inner newlines
// stay.
std::string Sh(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      out.append(buffer.data(), n);
    ::pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

Process::Process(std::vector<std::string> argv, const std::string& folder,
                 std::vector<std::string> env) {
  // mkstemp only makes a unique name here; Spawn reopens the file with truncation for the child's
  // standard error.
  char name[] = "/tmp/kavo-e2e-stderr-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd >= 0) ::close(fd);
  errorFile_ = name;
  pid_ = Spawn(argv, folder, env, errorFile_);
}

Process::~Process() {
  // A process that Wait has not reaped is killed and reaped so it cannot outlive the object; the
  // error file is removed in either case.
  if (!exited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::unlink(errorFile_.c_str());
}

int Process::Wait(std::chrono::milliseconds timeout) {
  if (exited_) return code_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Checks at least once even with a zero timeout, then every 20 ms.
  do {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      // A process ended by a signal reports 128 plus its number, as shells do: 143 after SIGTERM.
      // The code is kept, so later calls return it without waitpid.
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return code_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  // On timeout the process is left running and may still be waited for again.
  return -1;
}

void Process::Signal(int signal) const {
  ::kill(pid_, signal);
}

std::string Process::Errors() const {
  // Can be read while the process runs; it holds what has been written so far.
  return test::ReadBytes(errorFile_);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A condition already true returns at once; otherwise it is checked every 50 ms and gives false
  // once the deadline has passed.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::string FindWindow(const std::string& name) {
  // name goes inside single quotes for the shell. xdotool lists one id per line and only the first
  // is kept; no output gives "".
  const std::string ids = Sh("xdotool search --onlyvisible --name '" + name + "'");
  return ids.substr(0, ids.find('\n'));
}

std::string ActiveWindow() {
  return Sh("xdotool getactivewindow");
}

// Asked again each second: a window manager still busy with its own start, or with the window's
// mapping on a loaded machine, may drop the request.
void Activate(const std::string& window) {
  // asked holds the time of the last request, which is sent again once it is older than a second.
  // WaitUntil's result is not checked, so the function returns after kPatience even if the window
  // never becomes active.
  auto asked = std::chrono::steady_clock::now();
  Sh("xdotool windowactivate " + window);
  WaitUntil([&] {
    if (ActiveWindow() == window) return true;
    if (std::chrono::steady_clock::now() - asked > std::chrono::seconds(1)) {
      asked = std::chrono::steady_clock::now();
      Sh("xdotool windowactivate " + window);
    }
    return false;
  });
}

void MoveAsADevice(int x, int y) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  // Screen -1 means the current screen; XSync makes the server take the motion before the
  // connection closes. Without a display nothing moves.
  XTestFakeMotionEvent(display, -1, x, y, 0);
  XSync(display, False);
  XCloseDisplay(display);
}

void ClickAt(int x, int y) {
  // --sync waits for the pointer to move, which it never does when it is there already.
  const std::string at = std::to_string(x) + " " + std::to_string(y);
  // getmouselocation --shell prints X= and Y= on its first two lines, and the pipeline joins their
  // values as "x y", the form of at: X=200 and Y=300 give "200 300".
  const bool there =
      Sh("xdotool getmouselocation --shell | head -2 | cut -d= -f2 | paste -sd' '") == at;
  Sh("xdotool mousemove " + std::string(there ? "" : "--sync ") + at + " click 1");
}

void DragFromTo(int x0, int y0, int x1, int y1, int button) {
  const std::string b = std::to_string(button);
  Sh("xdotool mousemove --sync " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown " +
     b);
  for (int step = 1; step <= 4; ++step) {
    // Four equal steps with integer division; for x0 = 0 and x1 = 10 the pointer passes 2, 5, 7
    // and lands exactly on 10.
    const int x = x0 + (x1 - x0) * step / 4, y = y0 + (y1 - y0) * step / 4;
    Sh("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  Sh("xdotool mouseup " + b);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

std::string PixelAt(int x, int y) {
  // ImageMagick's import crops one pixel of the root window to its text form, and grep keeps the
  // first upper-case "#RRGGBB"; "" when nothing matches.
  return Sh("import -window root -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) +
            " -depth 8 txt:- | grep -o '#[0-9A-F]\\{6\\}' | head -1");
}

int CountPixels(int x, int y, int width, int height, const std::string& colour) {
  const std::string count = Sh("import -window root -crop " + std::to_string(width) + "x" +
                               std::to_string(height) + "+" + std::to_string(x) + "+" +
                               std::to_string(y) + " -depth 8 txt:- | grep -c '" + colour + "'");
  // grep -c counts the listing's lines, one per pixel, that contain colour; no output counts as 0.
  return count.empty() ? 0 : std::stoi(count);
}

Geometry WindowGeometry(const std::string& window) {
  // xwininfo: the absolute position of the window itself, inside any frame.
  const std::string info = Sh("xwininfo -id " + window);
  // Gives -1 for a missing label; std::stoi skips the spaces after it, so "Width: 340" gives 340.
  auto field = [&](const std::string& name) {
    const auto at = info.find(name);
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + name.size()));
  };
  return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
          field("Height:")};
}

}  // namespace kavo::e2e

namespace kavo::e2e {

std::vector<std::string> KeysDown() {
  std::vector<std::string> down;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return down;
  char keys[32];
  // Fills 32 bytes, one bit per keycode (256 in all); X keycodes start at 8. Keycode 38 is bit 6
  // of byte 4.
  XQueryKeymap(display, keys);
  for (int code = 8; code < 256; ++code) {
    if (keys[code / 8] & (1 << (code % 8))) {
      // The first keysym of group 0, level 0 names the key; a keycode without a name is given as
      // its number.
      const char* name =
          XKeysymToString(XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0));
      down.push_back(name ? name : std::to_string(code));
    }
  }
  XCloseDisplay(display);
  return down;
}

}  // namespace kavo::e2e
