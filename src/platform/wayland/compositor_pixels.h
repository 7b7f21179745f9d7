#pragma once
// Points in the compositor's pixels and in the toolkit's. On Wayland the toolkit's own scale
// factor (QT_SCALE_FACTOR, times the screen's in QT_SCREEN_SCALE_FACTORS) is the toolkit's
// alone: the compositor counts without it. The factor is worked out here from those documented
// settings, as the toolkit does, rather than asked of its private classes, which would tie the
// program to the one build of the toolkit it was built against.

#include <QPoint>
#include <QString>

class QWindow;

namespace kavo::platform::wayland {

// The toolkit's factor for the screen of this name and place among the screens, from the
// settings' texts; the rounding policy applies to the screen's part, as the toolkit applies it.
double ToolkitScale(const QString& scaleFactor, const QString& screenFactors,
                    const QString& roundingPolicy, const QString& screenName, int screenIndex);

// The same for the screen the window is on, from the process's environment.
double ToolkitScale(const QWindow* window);

// A point of the window's screen, in the toolkit's pixels to the compositor's and back. Both
// count from the screen's origin, which the toolkit keeps in both.
QPoint ToCompositorPixels(QPoint point, const QWindow* window);
QPoint FromCompositorPixels(QPoint point, const QWindow* window);

}  // namespace kavo::platform::wayland
