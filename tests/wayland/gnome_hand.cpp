/*
 * Drives a GNOME Shell session by running gdbus inside it against the tests' extension, one shell
 * command per action, and reads back what gdbus printed. Pointer, button and key actions are
 * single method calls. The window list arrives as JSON text inside gdbus's printed tuple, which
 * StringAnswer unwraps before parsing. Text arguments go through Quoted so they reach gdbus as
 * single-quoted strings. The constructor waits for the extension to answer, and no other call can
 * get an answer before that.
 */
#include "gnome_hand.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

// gdbus prints a string answer as ('text',), with ' and \ escaped.
std::string StringAnswer(const std::string& printed) {
  // Takes the text between the first and the last single quote, so the parentheses and trailing
  // comma drop away; with no such pair, as when gdbus printed an error, the answer is empty.
  const auto first = printed.find('\'');
  const auto last = printed.rfind('\'');
  if (first == std::string::npos || last <= first) return "";
  std::string text;
  for (std::size_t i = first + 1; i < last; ++i) {
    // A backslash escapes the next character: it is skipped and that character kept, so a printed
    // \' gives '. A backslash right before the closing quote is kept as it is.
    if (printed[i] == '\\' && i + 1 < last) ++i;
    text += printed[i];
  }
  return text;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'\"";
}

}  // namespace

std::string GnomeHandExtension() {
  return KAVO_GNOME_HAND_EXTENSION;
}

GnomeHand::GnomeHand(const WaylandSession& session) : session_(session) {
  folder_ = session.RuntimeFolder() + "/hand";
  std::filesystem::create_directories(folder_);
  session.GiveFolder(folder_);
  // An answer of "()", gdbus's print of an empty result, shows that both the shell and the
  // extension are up; until then the call prints an error, and the message repeats the call to
  // show the last one.
  if (!WaitUntil([&] { return Call("HideOverview") == "()"; })) {
    throw std::runtime_error("GNOME Shell or the tests' extension does not answer: " +
                             Call("HideOverview") + "\n" + session.CompositorErrors());
  }
}

std::string GnomeHand::Call(const std::string& methodAndArguments) {
  // The 2>&1 brings gdbus's errors back in the same string as the answer, so a failed call reads
  // as error text, not as an empty result.
  return session_.Output(
      "gdbus call --session -d org.kavo.TestHand -o /org/kavo/TestHand -m org.kavo.TestHand1." +
      methodAndArguments + " 2>&1");
}

std::string GnomeHand::CallBarExtension(const std::string& methodAndArguments) {
  return session_.Output(
      "gdbus call --session -d org.kavo.Shell -o /org/kavo/Shell -m "
      "org.kavo.Shell1." +
      methodAndArguments + " 2>&1");
}

void GnomeHand::MoveTo(int x, int y) {
  Call("Move " + std::to_string(x) + " " + std::to_string(y));
}

long long GnomeHand::Button(bool down) {
  // gdbus prints (int64 N,)
  const std::string printed = Call(std::string("Button 1 ") + (down ? "true" : "false"));
  const auto number = printed.find("int64 ");
  // The number after "int64 " times 1000: "(int64 42,)" gives 42000, since stoll stops at the
  // comma. With no int64 in the output, as on an error, the result is 0.
  return number == std::string::npos ? 0 : std::stoll(printed.substr(number + 6)) * 1000;
}

void GnomeHand::Click(int x, int y) {
  MoveTo(x, y);
  // A pause between the move and the press.
  std::this_thread::sleep_for(50ms);
  Button(true);
  Button(false);
}

void GnomeHand::Drag(int x0, int y0, int x1, int y1) {
  MoveTo(x0, y0);
  std::this_thread::sleep_for(50ms);
  Button(true);
  constexpr int kSteps = 5;
  for (int i = 1; i <= kSteps; ++i) {
    // Integer steps toward the end point, the fifth always exactly on it: from (0,0) to (100,50)
    // the pointer goes to (20,10), (40,20), (60,30), (80,40), (100,50).
    MoveTo(x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps);
    std::this_thread::sleep_for(30ms);
  }
  Button(false);
}

void GnomeHand::Tap(Key key) {
  // Indexed by the Key's numeric value, so the table's order must follow Key's.
  const unsigned keysyms[] = {0x61, 0xff54, 0xff0d, 0xff1b};  // a, Down, Return, Escape
  const std::string keysym = std::to_string(keysyms[static_cast<int>(key)]);
  Call("Key " + keysym + " true");
  Call("Key " + keysym + " false");
}

std::vector<GnomeHand::Window> GnomeHand::Windows() {
  std::vector<Window> windows;
  // Parsed without exceptions: text that is not JSON gives a discarded value, and that or anything
  // but an array yields an empty list.
  const auto list = nlohmann::json::parse(StringAnswer(Call("Windows")), nullptr, false);
  if (list.is_discarded() || !list.is_array()) return windows;
  for (const auto& entry : list) {
    Window window;
    // Missing fields fall back to "", false or 0, so an entry without geometry gets a zero
    // rectangle.
    window.title = entry.value("title", "");
    window.appId = entry.value("appId", "");
    window.focused = entry.value("focused", false);
    window.above = entry.value("above", false);
    window.sticky = entry.value("sticky", false);
    window.rect = {entry.value("x", 0), entry.value("y", 0), entry.value("width", 0),
                   entry.value("height", 0)};
    windows.push_back(window);
  }
  return windows;
}

GnomeHand::Window GnomeHand::Find(const std::string& title) {
  for (const Window& window : Windows()) {
    // The first window with this title wins; with none, a default Window, whose zero rectangle
    // Bounds then passes on.
    if (window.title == title) return window;
  }
  return {};
}

std::string GnomeHand::Focused() {
  for (const Window& window : Windows()) {
    if (window.focused) return window.title;
  }
  return "";
}

void GnomeHand::Activate(const std::string& title) {
  Call("Activate " + Quoted(title));
}

void GnomeHand::Shot(const std::string& path) {
  const std::string shot = folder_ + "/shot.png";
  // The extension writes the shot into the hand's folder, and it is then copied over whatever is
  // at path.
  Call("Screenshot " + Quoted(shot));
  std::filesystem::copy_file(shot, path, std::filesystem::copy_options::overwrite_existing);
}

int GnomeHand::CountPixels(const Geometry& area, const std::string& colour) {
  const std::string shot = folder_ + "/area.png";
  Call("Screenshot " + Quoted(folder_ + "/shot.png"));
  // ImageMagick crops the full shot to the area: {x 10, y 20, width 30, height 40} gives -crop
  // 30x40+10+20, and +repage drops the offset the crop would leave in the PNG.
  Sh("convert '" + folder_ + "/shot.png' -crop " + std::to_string(area.width) + "x" +
     std::to_string(area.height) + "+" + std::to_string(area.x) + "+" + std::to_string(area.y) +
     " +repage '" + shot + "'");
  return CountColour(shot, colour);
}

}  // namespace kavo::e2e
