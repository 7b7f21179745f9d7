/*
 * Converts points between the toolkit's pixels and the compositor's by working out the toolkit's
 * scale factor again from QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS and
 * QT_SCALE_FACTOR_ROUNDING_POLICY. The overload taking texts does the arithmetic. The window
 * overload reads the environment and picks the window's screen, or the primary screen, and passes
 * them in. Both conversions scale a point's offset from that screen's top-left, so the origin
 * itself never moves.
 */
#include "platform/wayland/compositor_pixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWindow>
#include <cmath>

namespace kavo::platform::wayland {
namespace {

double Rounded(double factor, const QString& policy) {
  if (policy == u"Round") return std::round(factor);
  if (policy == u"Ceil") return std::ceil(factor);
  if (policy == u"Floor") return std::floor(factor);
  // Rounds down below .75 and up from it: 1.5 gives 1, 1.75 gives 2.
  if (policy == u"RoundPreferFloor") {  // up from .75
    return factor - std::floor(factor) < 0.75 ? std::floor(factor) : std::ceil(factor);
  }
  return factor;  // PassThrough, the toolkit's default
}

const QScreen* ScreenOf(const QWindow* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

double ToolkitScale(const QString& scaleFactor, const QString& screenFactors,
                    const QString& roundingPolicy, const QString& screenName, int screenIndex) {
  bool ok = false;
  double factor = scaleFactor.toDouble(&ok);
  // A missing, unreadable or non-positive global factor counts as 1.
  if (!ok || factor <= 0) factor = 1;
  // Either "name=factor;..." or factors by the screens' order (or both: each entry has a place).
  const QStringList entries = screenFactors.split(u';');
  for (int i = 0; i < entries.size(); ++i) {
    const qsizetype equals = entries[i].lastIndexOf(u'=');
    const bool named = equals >= 0;
    // An entry with '=' matches by screen name, one without by its place in the list. The first
    // match ends the search even when its number does not parse, so later entries are never tried.
    // With "1.5;HDMI-1=2" and screen HDMI-1 at index 1, entry 0 is skipped and HDMI-1 gives 2.
    if (named ? entries[i].left(equals) != screenName : i != screenIndex) continue;
    const double screen = (named ? entries[i].mid(equals + 1) : entries[i]).toDouble(&ok);
    if (ok && screen > 0) factor *= Rounded(screen, roundingPolicy);
    break;
  }
  return factor;
}

double ToolkitScale(const QWindow* window) {
  const QScreen* screen = ScreenOf(window);
  return ToolkitScale(
      qEnvironmentVariable("QT_SCALE_FACTOR"), qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS"),
      qEnvironmentVariable("QT_SCALE_FACTOR_ROUNDING_POLICY"), screen ? screen->name() : QString(),
      screen ? QGuiApplication::screens().indexOf(screen) : -1);
}

QPoint ToCompositorPixels(QPoint point, const QWindow* window) {
  const QScreen* screen = ScreenOf(window);
  const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
  // With origin (1920,0), point (2020,100) and scale 2, the offset (100,100) becomes (200,200),
  // giving (2120,200); QPoint's product with a double rounds each coordinate.
  return origin + ((point - origin) * ToolkitScale(window));
}

QPoint FromCompositorPixels(QPoint point, const QWindow* window) {
  const QScreen* screen = ScreenOf(window);
  const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
  return origin + ((point - origin) / ToolkitScale(window));
}

}  // namespace kavo::platform::wayland
