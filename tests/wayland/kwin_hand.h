#pragma once
// A person's hand and eyes on a headless KWin: the pointer and keys through KWin's fake input and
// the window list, through the driver program (kwin_driver.cpp) run as the session's user, which
// KWin authorizes by its desktop file; screenshots of the output KWin draws into.

#include <memory>
#include <string>
#include <vector>

#include "hand.h"
#include "wayland_session.h"

namespace kavo::e2e {

class KWinHand : public Hand {
 public:
  // Starts the driver (at driverPath, a program of the test build) on the session; throws when
  // KWin does not let it work.
  KWinHand(const WaylandSession& session, const std::string& driverPath);
  ~KWinHand();
  KWinHand(const KWinHand&) = delete;
  KWinHand& operator=(const KWinHand&) = delete;

  void MoveTo(int x, int y);
  // The left button, where the pointer is; when it went, in the monotonic clock's nanoseconds.
  long long Button(bool down);
  void Click(int x, int y) override;
  void Drag(int x0, int y0, int x1, int y1) override;
  // Taps the key of the US layout's place (evdev's code).
  void Tap(Key key) override;

  struct Window {
    std::string title, appId;
    bool active = false;
    Geometry rect;
  };
  std::vector<Window> Windows();
  Window Find(const std::string& title);
  Geometry Bounds(const std::string& title) override { return Find(title).rect; }
  // The title of the active window, which has the keyboard; "" when none is.
  std::string Focused() override;
  // Asks KWin to activate the window with this title.
  void Activate(const std::string& title) override;
  // A screenshot of the desktop's rectangle, as PNG.
  void Shot(const Geometry& area, const std::string& path);
  // How many pixels of the rectangle have exactly this colour ("#RRGGBB").
  int CountPixels(const Geometry& area, const std::string& colour) override;

 private:
  // Sends a command and waits until the driver has done it; what it printed.
  std::string Do(const std::string& command);

  const WaylandSession& session_;
  std::string folder_;
  std::string commands_, answers_;
  int commandsFd_ = -1;
  std::size_t done_ = 0;
  std::unique_ptr<Process> driver_;
};

}  // namespace kavo::e2e
