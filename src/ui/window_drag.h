#pragma once
// Moving and resizing a frameless window with the pointer: a press starts it, the window follows
// the pointer until the release. Where the compositor places windows, it moves the window.

#include <QObject>
#include <QPoint>
#include <QSize>
#include <functional>

#include "platform/window_shell.h"
#include "ui/pointer_tracking.h"

class QWidget;

namespace kavo {

class TWindowDrag : public QObject {
  Q_OBJECT
 public:
  struct Bounds {
    // The window's place in screen pixels.
    std::function<QPoint()> place;
    // Moves and sizes the window: its place in screen pixels, its size in device-independent
    // pixels.
    std::function<void(QPoint place, QSize size)> set;
    // The smallest size a resize leaves, so that the window can still be grabbed.
    QSize minimum;
    // Told when a move or a resize ends.
    std::function<void()> ended;
  };

  // What the pointer's place in a move event counts from.
  enum class PointerFrame {
    Screen,         // the toolkit knows where the window stands: the screen's origin
    WindowNow,      // the window's place, as the bar asked for it last
    WindowAtPress,  // the window's place when the button went down (wlroots compositors keep it)
  };

  // What the bar window's shell says of the window decides who moves it and what the pointer's
  // place counts from.
  TWindowDrag(QWidget& window, const platform::WindowShell& shell, Bounds bounds);
  static PointerFrame FrameOf(const platform::ShellFacts& facts);

  // A press at pressGlobal (on the screen, where the press was rather than where the pointer is
  // once it is handled) starts moving the window.
  void StartDrag(QPointF pressGlobal);
  // A press starts resizing from the window's bottom-right corner.
  void StartResize(QPointF pressGlobal);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void End();

  QWidget& window_;
  // The pointer on the screen, in device-independent pixels.
  QPointF OnScreen(QPointF inWindow, QPointF onScreen) const;

  bool compositorPlaces_;
  PointerFrame frame_;
  QPoint pressPlace_;  // the window's place when the drag began
  Bounds bounds_;
  PointerTracking tracking_;
};

}  // namespace kavo
