/*
 * X11Hand carries out the Hand's gestures on the X desktop through the xdotool helpers, finding
 * windows by their exact title.
 */
#include <regex>

#include "hand.h"

namespace kavo::e2e {
namespace {

// The regular expression that matches exactly this title.
std::string Exactly(const std::string& title) {
  // Backslash-escapes each regular-expression metacharacter and anchors both ends: "Paint (1)"
  // becomes "^Paint \(1\)$".
  return "^" + std::regex_replace(title, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "$";
}

}  // namespace

void X11Hand::Click(int x, int y) {
  ClickAt(x, y);
}

void X11Hand::Drag(int x0, int y0, int x1, int y1) {
  DragFromTo(x0, y0, x1, y1);
}

void X11Hand::Tap(Key key) {
  // Indexed by Key's value, so Key's order must match this list.
  const char* names[] = {"a", "Down", "Return", "Escape"};
  Sh(std::string("xdotool key ") + names[static_cast<int>(key)]);
}

Geometry X11Hand::Bounds(const std::string& title) {
  const std::string window = FindWindow(Exactly(title));
  // No matching window gives an all-zero Geometry.
  return window.empty() ? Geometry{} : WindowGeometry(window);
}

std::string X11Hand::Focused() {
  return Sh("xdotool getactivewindow getwindowname 2>/dev/null");
}

void X11Hand::Activate(const std::string& title) {
  const std::string window = FindWindow(Exactly(title));
  if (!window.empty()) e2e::Activate(window);
}

int X11Hand::CountPixels(const Geometry& area, const std::string& colour) {
  return e2e::CountPixels(area.x, area.y, area.width, area.height, colour);
}

}  // namespace kavo::e2e
