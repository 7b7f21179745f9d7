/*
 * Drives a KWin session through a separate driver program, sending it commands over a named pipe
 * and reading its answers from a plain file. Each action is one text line written to the pipe. Do
 * counts the commands it has sent and waits until the answer file holds as many "done" lines, then
 * returns the text the driver wrote just before the last one. Pointer, keys and the window list
 * all go through Do, while screenshots come from the session itself. The constructor has to start
 * the driver and open the pipe before any of these calls can work.
 */
#include "kwin_hand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

// Counts each "done\n" in the answers; the driver appends one per command, so this is how many
// commands it has finished.
std::size_t CountDone(const std::string& answers) {
  std::size_t count = 0;
  for (std::size_t at = answers.find("done\n"); at != std::string::npos;
       at = answers.find("done\n", at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

KWinHand::KWinHand(const WaylandSession& session, const std::string& driverPath)
    : session_(session), folder_(session.RuntimeFolder() + "/hand") {
  std::filesystem::create_directories(folder_);
  // KWin knows a program by the path it runs from: a copy of the session's own.
  const std::string driver = folder_ + "/kavo_kwin_driver";
  // copy_file without options throws when a driver copy is already in the folder.
  std::filesystem::copy_file(driverPath, driver);
  commands_ = folder_ + "/commands";
  answers_ = folder_ + "/answers";
  // A named pipe, which the driver reads a line at a time, waiting for the next command.
  if (::mkfifo(commands_.c_str(), 0600) != 0) throw std::runtime_error("no pipe for the driver");
  // The answer file starts empty, so its "done" lines are counted from zero along with done_.
  test::WriteBytes(answers_, "");
  session.GiveFolder(folder_);
  session.Authorize(driver, "org_kde_plasma_window_management,org_kde_kwin_fake_input");
  // KWin reads a new desktop file within about a second; until then it hides the interfaces
  // from the driver, which then ends at once: it is started again.
  const bool started = WaitUntil([&] {
    driver_ = session.Start({driver, commands_, answers_}, folder_, {"QT_QPA_PLATFORM=offscreen"});
    std::this_thread::sleep_for(500ms);
    // -1 means the driver is still running after half a second; a driver that already ended was
    // refused the interfaces, and the loop starts it again.
    return driver_->Wait(0ms) == -1;
  });
  if (!started) throw std::runtime_error("KWin refused the test driver: " + driver_->Errors());
  // Opened only once the driver runs: opening a pipe for writing waits until a reader has it open.
  commandsFd_ = ::open(commands_.c_str(), O_WRONLY);
  // A first command, which also shows that the driver answers before the hand is used.
  Do("windows");
}

KWinHand::~KWinHand() {
  if (commandsFd_ >= 0) ::close(commandsFd_);
  driver_.reset();
}

std::string KWinHand::Do(const std::string& command) {
  const std::string line = command + "\n";
  // A short or failed write means the driver no longer reads the pipe.
  if (::write(commandsFd_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    throw std::runtime_error("the driver is gone: " + driver_->Errors());
  }
  // done_ counts the commands sent; this one is done once the answers hold that many "done" lines.
  ++done_;
  std::string answers;
  if (!WaitUntil([&] {
        answers = test::ReadBytes(answers_);
        return CountDone(answers) >= done_;
      })) {
    throw std::runtime_error("the driver did not do " + command + ": " + driver_->Errors());
  }
  // What this command printed: the lines after the previous "done".
  std::size_t end = answers.rfind("done\n");
  // The previous "done" bounds this answer's start. From "done\nat 123\ndone\n": end is 12, the
  // previous one is at 0, start becomes 5, and the answer is "at 123\n". When the only "done" is
  // at 0, the answer is empty.
  std::size_t start = end == 0 ? 0 : answers.rfind("done\n", end - 1);
  // With no earlier "done", the answer is everything before the last one.
  start = start == std::string::npos ? 0 : start + 5;
  return answers.substr(start, end - start);
}

void KWinHand::MoveTo(int x, int y) {
  Do("move " + std::to_string(x) + " " + std::to_string(y));
}

long long KWinHand::Button(bool down) {
  const std::string at = Do(down ? "button 1" : "button 0");
  // The driver prints "at NS\n", and stoll stops at the newline; any other answer gives 0.
  return at.starts_with("at ") ? std::stoll(at.substr(3)) : 0;
}

void KWinHand::Click(int x, int y) {
  MoveTo(x, y);
  // A pause between the move and the press.
  std::this_thread::sleep_for(100ms);
  Button(true);
  Button(false);
}

void KWinHand::Drag(int x0, int y0, int x1, int y1) {
  MoveTo(x0, y0);
  std::this_thread::sleep_for(100ms);
  Button(true);
  for (int step = 1; step <= 4; ++step) {
    // Four integer steps, the fourth exactly on (x1, y1): from (0,0) to (100,0) the pointer goes
    // to x 25, 50, 75, 100.
    MoveTo(x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4);
    std::this_thread::sleep_for(30ms);
  }
  Button(false);
}

void KWinHand::Tap(Key key) {
  // Indexed by the Key's numeric value, so the order must follow Key's.
  const int codes[] = {30, 108, 28, 1};  // KEY_A, KEY_DOWN, KEY_ENTER, KEY_ESC
  const std::string code = std::to_string(codes[static_cast<int>(key)]);
  Do("key " + code + " 1");
  Do("key " + code + " 0");
}

std::vector<KWinHand::Window> KWinHand::Windows() {
  std::vector<Window> windows;
  std::istringstream in(Do("windows"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    Window window;
    std::string active, rect;
    // Each line holds title, app id and active flag split by tabs, then "x y width height"; a
    // field missing from the line keeps its default.
    std::getline(fields, window.title, '\t');
    std::getline(fields, window.appId, '\t');
    std::getline(fields, active, '\t');
    std::getline(fields, rect);
    window.active = active == "1";
    std::istringstream(rect) >> window.rect.x >> window.rect.y >> window.rect.width >>
        window.rect.height;
    windows.push_back(window);
  }
  return windows;
}

KWinHand::Window KWinHand::Find(const std::string& title) {
  for (const Window& window : Windows()) {
    if (window.title == title) return window;
  }
  return {};
}

std::string KWinHand::Focused() {
  for (const Window& window : Windows()) {
    if (window.active) return window.title;
  }
  return "";
}

void KWinHand::Activate(const std::string& title) {
  // The title goes unquoted to the end of the line; the driver takes everything after the verb and
  // its spaces as the title.
  Do("activate " + title);
}

void KWinHand::Shot(const Geometry& area, const std::string& path) {
  session_.Shot(area, path);
}

int KWinHand::CountPixels(const Geometry& area, const std::string& colour) {
  const std::string shot = folder_ + "/area.png";
  // The shot covers only the area, so every pixel of the file is counted.
  Shot(area, shot);
  return CountColour(shot, colour);
}

}  // namespace kavo::e2e
