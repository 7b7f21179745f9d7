#pragma once
// A person's hand and eyes on a headless GNOME Shell: the pointer and keys through virtual
// devices of the shell's own, the window list, activation and screenshots, all through the
// tests' own shell extension (gnome_hand/), reached on the session bus.

#include <string>
#include <vector>

#include "wayland_session.h"

namespace kavo::e2e {

// The folder of the tests' extension, to give the session to install.
std::string GnomeHandExtension();

class GnomeHand {
 public:
  // Waits for the shell and its extension to answer and puts the overview away, which holds
  // the keyboard until it goes; throws when the shell does not answer.
  explicit GnomeHand(const WaylandSession& session);

  void MoveTo(int x, int y);
  // The left button, where the pointer is; when it went, in the monotonic clock's nanoseconds.
  long long Button(bool down);
  // Comes over the point a moment before it presses, as a hand does.
  void Click(int x, int y);
  // Presses at one point, moves to the other in a few steps, releases there.
  void Drag(int x0, int y0, int x1, int y1);
  // Taps the key that types this keysym.
  void TapKey(unsigned keysym);
  static constexpr unsigned kKeyA = 0x61, kKeyDown = 0xff54, kKeyReturn = 0xff0d;

  struct Window {
    std::string title, appId;
    bool focused = false, above = false, sticky = false;
    Geometry rect;
  };
  std::vector<Window> Windows();
  Window Find(const std::string& title);
  // The title of the window with the focus; "" when none has it.
  std::string Focused();
  // Brings the window with this title forward, as a user does.
  void Activate(const std::string& title);
  // A screenshot of the whole desktop, as PNG.
  void Shot(const std::string& path);
  // How many pixels of the rectangle have exactly this colour ("#RRGGBB").
  int CountPixels(const Geometry& area, const std::string& colour);

  // A method call from a program of the session's own (not the bar) to the bar's extension;
  // what gdbus printed, its errors included.
  std::string CallBarExtension(const std::string& methodAndArguments);

 private:
  std::string Call(const std::string& methodAndArguments);

  const WaylandSession& session_;
  std::string folder_;
};

}  // namespace kavo::e2e
