/*
 * Pure arithmetic for the bar: where a drag or resize lands, which rectangles take presses, and
 * conversion between device-independent places and screen pixels. The conversion uses either one
 * ratio or whichever screen holds a point. The per-screen conversions pick a screen with ScreenAt,
 * then scale only the offset from that screen's top-left corner, which both coordinate systems
 * share. Nothing here keeps state.
 */
#include "ui/bar_geometry.h"

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

int Nearest(double value) {
  return static_cast<int>(std::nearbyint(value));  // halves to even in the default rounding
}

}  // namespace

QPoint DraggedTo(QPoint leftTop, QPointF displacement, double ratio) {
  // Example: displacement (3, -1.5) at ratio 1.5 gives (4.5, -2.25), so the corner moves by (4,
  // -2).
  const QPointF d = displacement * ratio;
  return leftTop + QPoint(Nearest(d.x()), Nearest(d.y()));
}

QSizeF ResizedTo(QSizeF reached, QPointF displacement, QSize smallest) {
  // The displacement is added to the unrounded reached size before rounding, so small moves add
  // up: 100.4 plus 0.3 gives 101.
  const double w = std::nearbyint(displacement.x() + reached.width());
  const double h = std::nearbyint(displacement.y() + reached.height());
  // The floor applies after rounding, so with smallest width 40 a rounded width of 25 becomes 40.
  return {std::max<double>(w, smallest.width()), std::max<double>(h, smallest.height())};
}

std::vector<QRect> PressableParts(const QRect& strip, const std::vector<QRect>& buttons,
                                  int shadowReach, const QRect& window) {
  // The strip goes in first and is not clipped to the window; buttons wholly outside the window
  // are dropped.
  std::vector<QRect> parts = {strip};
  for (const QRect& button : buttons) {
    // Only the right and bottom edges grow: a 20x20 button with shadowReach 3 becomes 23x23 before
    // clipping.
    const QRect r = button.adjusted(0, 0, shadowReach, shadowReach).intersected(window);
    if (!r.isEmpty()) parts.push_back(r);
  }
  return parts;
}

QPoint ToScreenPixels(QPoint place, double ratio) {
  // lround sends halves away from zero, unlike Nearest: 1.5 becomes 2 and -1.5 becomes -2.
  return {static_cast<int>(std::lround(place.x() * ratio)),
          static_cast<int>(std::lround(place.y() * ratio))};
}

QPoint FromScreenPixels(QPoint pixels, double ratio) {
  return {static_cast<int>(std::lround(pixels.x() / ratio)),
          static_cast<int>(std::lround(pixels.y() / ratio))};
}

namespace {

// How far a point is from a rectangle, in either direction's larger step; 0 inside.
int DistanceTo(const QRect& r, QPoint p) {
  const int dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
  const int dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
  // The larger of the two gaps: point (0, 50) against a rectangle starting at x 10 gives 10.
  return std::max(dx, dy);
}

// The screen whose rectangle (as area gives it) holds the point, or the nearest.
const ScreenScale* ScreenAt(QPoint p, const std::vector<ScreenScale>& screens,
                            QRect (*area)(const ScreenScale&)) {
  const ScreenScale* best = nullptr;
  int bestDistance = 0;
  for (const ScreenScale& screen : screens) {
    const int distance = DistanceTo(area(screen), p);
    // Only a strictly smaller distance replaces, so on ties the earlier screen wins; an empty list
    // gives null.
    if (!best || distance < bestDistance) {
      best = &screen;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

QPoint ToScreenPixels(QPoint place, const std::vector<ScreenScale>& screens) {
  const ScreenScale* screen =
      ScreenAt(place, screens, [](const ScreenScale& s) { return s.geometry; });
  if (!screen) return place;
  const QPoint origin = screen->geometry.topLeft();
  // Example: screen at (1920, 0), ratio 2, place (2020, 10): offset (100, 10) becomes (200, 20),
  // giving (2120, 20).
  return origin + ToScreenPixels(place - origin, screen->ratio);
}

QPoint FromScreenPixels(QPoint pixels, const std::vector<ScreenScale>& screens) {
  const ScreenScale* screen = ScreenAt(pixels, screens, [](const ScreenScale& s) {
    // The screen's extent in screen pixels has the same top-left with its size scaled: 1920x1080
    // at ratio 1.5 covers 2880x1620.
    return QRect(s.geometry.topLeft(), (QSizeF(s.geometry.size()) * s.ratio).toSize());
  });
  if (!screen) return pixels;
  const QPoint origin = screen->geometry.topLeft();
  return origin + FromScreenPixels(pixels - origin, screen->ratio);
}

QRect CoveringPixels(const QRect& r, double ratio) {
  // Origin floored and size ceiled separately: x 3 and width 3 at ratio 1.5 give x 4 and width 5.
  return {static_cast<int>(std::floor(r.x() * ratio)), static_cast<int>(std::floor(r.y() * ratio)),
          static_cast<int>(std::ceil(r.width() * ratio)),
          static_cast<int>(std::ceil(r.height() * ratio))};
}

QRect RoundedPixels(const QRect& r, double ratio) {
  return {static_cast<int>(std::lround(r.x() * ratio)),
          static_cast<int>(std::lround(r.y() * ratio)),
          static_cast<int>(std::lround(r.width() * ratio)),
          static_cast<int>(std::lround(r.height() * ratio))};
}

}  // namespace kavo
