#pragma once
// A person's hand and eyes on a desktop under test: the pointer, a few keys, the windows the
// desktop shows and the pixels it draws. Each desktop has its own (xdotool on X11, virtual
// devices on sway, KWin's fake input, a shell extension on GNOME Shell).

#include <string>

#include "test_desktop.h"

namespace kavo::e2e {

// The keys the tests type by hand.
enum class Key { A, Down, Return, Escape };

class Hand {
 public:
  virtual ~Hand() = default;

  // Comes over the point a moment before it presses the left button there, as a hand does.
  virtual void Click(int x, int y) = 0;
  // Presses the left button at one point, moves to the other in a few steps, releases there.
  virtual void Drag(int x0, int y0, int x1, int y1) = 0;
  // Taps the key into whatever has the keyboard.
  virtual void Tap(Key key) = 0;
  // Where the window with this title shows; width 0 while there is none.
  virtual Geometry Bounds(const std::string& title) = 0;
  // The title of the window with the keyboard; "" when none has it.
  virtual std::string Focused() = 0;
  // Brings the window with this title to the front, as a user does.
  virtual void Activate(const std::string& title) = 0;
  // How many pixels of the screen's rectangle have exactly this colour ("#RRGGBB").
  virtual int CountPixels(const Geometry& area, const std::string& colour) = 0;
};

// The hand on the X server the tests' desktop runs (test_desktop.h): xdotool.
class X11Hand : public Hand {
 public:
  void Click(int x, int y) override;
  void Drag(int x0, int y0, int x1, int y1) override;
  void Tap(Key key) override;
  Geometry Bounds(const std::string& title) override;
  std::string Focused() override;
  void Activate(const std::string& title) override;
  int CountPixels(const Geometry& area, const std::string& colour) override;
};

}  // namespace kavo::e2e
