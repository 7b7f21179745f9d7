#pragma once
// The strip's menu over its life: made at its first opening (the bar's first frame does not wait
// for the menu's fonts), opened by the bar's corner from a window that may never take the
// keyboard, closed when another program takes the front, and the keyboard given back to the
// target once it has closed where the bar took the front for it.

#include <QList>
#include <QObject>
#include <QPoint>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace kavo {

namespace platform {
class WindowShell;
}

class TBarMenu : public QObject {
 public:
  // menu is the window's field for the menu, made here; items are its entries in order;
  // returnToTarget gives the keyboard back to the target.
  TBarMenu(QWidget& window, QMenu*& menu, platform::WindowShell& shell, QList<QAction*> items,
           std::function<void()> returnToTarget);

  // Opens the menu by the bar's top-left corner, at barCorner in the desktop's screen pixels.
  void Open(QPoint barCorner);

 private:
  void Make();
  void Closing();

  QWidget& window_;
  QMenu*& menu_;
  platform::WindowShell& shell_;
  QList<QAction*> items_;
  std::function<void()> returnToTarget_;
  bool tookFront_ = false;
};

}  // namespace kavo
