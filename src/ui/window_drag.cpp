#include "ui/window_drag.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace kavo {
namespace {

// Where the toolkit grabs the pointer for popups alone (Wayland), the press's own grab holds it
// for the drag; asking for more would only have the toolkit complain on standard error.
bool ToolkitGrabsForWindows() {
  static const bool grabs = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  return grabs;
}

}  // namespace

TWindowDrag::TWindowDrag(QWidget& window, const platform::WindowShell& shell, Bounds bounds)
    : QObject(&window),
      window_(window),
      compositorPlaces_(shell.Facts().dragsWindows),
      frame_(FrameOf(shell.Facts())),
      bounds_(std::move(bounds)) {
  window_.installEventFilter(this);
}

TWindowDrag::PointerFrame TWindowDrag::FrameOf(const platform::ShellFacts& facts) {
  if (facts.toolkitKnowsPlace) return PointerFrame::Screen;
  return facts.heldPointerCountsFromPress ? PointerFrame::WindowAtPress : PointerFrame::WindowNow;
}

void TWindowDrag::StartDrag(QPointF pressGlobal) {
  if (compositorPlaces_ && window_.windowHandle()->startSystemMove()) return;
  pressPlace_ = bounds_.place();
  tracking_.StartDrag(pressPlace_, OnScreen(window_.mapFromGlobal(pressGlobal), pressGlobal));
  if (ToolkitGrabsForWindows()) window_.grabMouse();
}

// From the press's own place: on a busy machine the pointer has moved on by the time the press
// is handled, and the size would lag the pointer by that much.
void TWindowDrag::StartResize(QPointF pressGlobal) {
  tracking_.StartResize(window_.mapFromGlobal(pressGlobal), QSizeF(window_.size()));
  if (ToolkitGrabsForWindows()) window_.grabMouse(Qt::SizeFDiagCursor);
}

void TWindowDrag::End() {
  if (tracking_.Tracking() == PointerTracking::Kind::None) return;
  tracking_.End();
  if (ToolkitGrabsForWindows()) window_.releaseMouse();
  if (bounds_.ended) bounds_.ended();
}

// Where the toolkit does not know the window's place, the pointer's place in the window counts
// from the place the bar asked for last (KDE Plasma, GNOME Shell: each position is told in the
// window as it stood when the pointer moved, which is that place once the move is done), or
// from the place at the press (wlroots compositors tell the positions of a held button in the
// frame of the press, however the window moved since).
QPointF TWindowDrag::OnScreen(QPointF inWindow, QPointF onScreen) const {
  switch (frame_) {
    case PointerFrame::Screen:
      return onScreen;
    case PointerFrame::WindowNow:
      return QPointF(bounds_.place()) / window_.devicePixelRatioF() + inWindow;
    case PointerFrame::WindowAtPress:
      break;
  }
  return QPointF(pressPlace_) / window_.devicePixelRatioF() + inWindow;
}

// The window's own handlers still see the events.
bool TWindowDrag::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  // A resize counts the release as its last move too, so the corner ends where the pointer was
  // let go. (A drag's release may come in another frame than its moves, where the compositor
  // moved the window meanwhile.)
  const bool resized = tracking_.Tracking() == PointerTracking::Kind::Resize &&
                       event->type() == QEvent::MouseButtonRelease;
  if (event->type() == QEvent::MouseMove || resized) {
    const auto* move = static_cast<QMouseEvent*>(event);
    if (tracking_.Tracking() == PointerTracking::Kind::Drag) {
      bounds_.set(tracking_.DragTo(OnScreen(move->position(), move->globalPosition()),
                                   window_.devicePixelRatioF()),
                  window_.size());
    } else if (tracking_.Tracking() == PointerTracking::Kind::Resize) {
      const QSizeF size = tracking_.ResizeTo(move->position(), bounds_.minimum);
      bounds_.set(bounds_.place(),
                  QSize(static_cast<int>(size.width()), static_cast<int>(size.height())));
    }
  }
  if (event->type() == QEvent::MouseButtonRelease) End();
  return false;
}

}  // namespace kavo
