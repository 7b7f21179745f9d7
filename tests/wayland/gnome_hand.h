#pragma once
// A person's hand and eyes on a headless GNOME Shell: the pointer and keys through virtual
// devices of the shell's own, the window list, activation and screenshots, all through the
// tests' own shell extension (gnome_hand/), reached on the session bus.

#include <string>
#include <vector>

#include "hand.h"
#include "wayland_session.h"

namespace kavo::e2e {

// The folder of the tests' extension, to give the session to install.
std::string GnomeHandExtension();

class GnomeHand : public Hand {
 public:
  // Waits for the shell and its extension to answer and puts the overview away, which holds
  // the keyboard until it goes; throws when the shell does not answer.
  explicit GnomeHand(const WaylandSession& session);

  void MoveTo(int x, int y);
  // The left button, where the pointer is; when it went, in the monotonic clock's nanoseconds.
  long long Button(bool down);
  void Click(int x, int y) override;
  void Drag(int x0, int y0, int x1, int y1) override;
  // Taps the key that types the key's keysym.
  void Tap(Key key) override;

  struct Window {
    std::string title, appId;
    bool focused = false, above = false, sticky = false;
    Geometry rect;
  };
  std::vector<Window> Windows();
  Window Find(const std::string& title);
  Geometry Bounds(const std::string& title) override { return Find(title).rect; }
  // The title of the window with the focus; "" when none has it.
  std::string Focused() override;
  // Brings the window with this title forward, as a user does.
  void Activate(const std::string& title) override;
  // A screenshot of the whole desktop, as PNG.
  void Shot(const std::string& path);
  // How many pixels of the rectangle have exactly this colour ("#RRGGBB").
  int CountPixels(const Geometry& area, const std::string& colour) override;

  // A method call from a program of the session's own (not the bar) to the bar's extension;
  // what gdbus printed, its errors included.
  std::string CallBarExtension(const std::string& methodAndArguments);

 private:
  std::string Call(const std::string& methodAndArguments);

  const WaylandSession& session_;
  std::string folder_;
};

}  // namespace kavo::e2e
