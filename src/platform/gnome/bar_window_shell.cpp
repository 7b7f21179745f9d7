#include "platform/gnome/bar_window_shell.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/wayland/compositor_pixels.h"

namespace kavo::platform::gnome {

BarWindowShell::BarWindowShell(ShellExtension& extension)
    // The shell places the window where the bar asks, and drags it.
    : ToolkitShell({.toolkitKnowsPlace = false, .dragsWindows = true}), extension_(extension) {
  extension_.OnBarMoved([this](int x, int y) { Moved(x, y); });
}

void BarWindowShell::TakeAsMainWindow(WindowHandle window) {
  for (QWidget* candidate : QApplication::topLevelWidgets()) {
    if (static_cast<WindowHandle>(candidate->winId()) == window) widget_ = candidate;
  }
  if (widget_) widget_->installEventFilter(this);
}

// The window's place is the bar's: the toolkit takes a shown window to be at the origin, which
// is no news from the shell.
bool BarWindowShell::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget_ && event->type() == QEvent::Show) {
    placed_ = {-1, -1};  // a window shown anew is placed anew
    Place();
  }
  if (watched == widget_ && event->type() == QEvent::Move) {
    if (!event->spontaneous()) {
      Place();
    } else if (placed_ != QPoint(-1, -1) && widget_->pos() != placed_) {
      widget_->move(placed_);
    }
  }
  return false;
}

// The shell knows the window by its title: the toolkit's handle means nothing to it.
void BarWindowShell::Place() {
  if (!widget_ || !widget_->isVisible() || widget_->pos() == placed_) return;
  placed_ = widget_->pos();
  // The shell counts in its own pixels, which the toolkit's scale factor (QT_SCALE_FACTOR) is not.
  const QPoint place = wayland::ToCompositorPixels(placed_, widget_->windowHandle());
  extension_.KeepBar(widget_->windowTitle().toStdString(), place.x(), place.y());
}

void BarWindowShell::Moved(int x, int y) {
  if (!widget_) return;
  placed_ = wayland::FromCompositorPixels(QPoint(x, y), widget_->windowHandle());
  widget_->move(placed_);
}

}  // namespace kavo::platform::gnome
