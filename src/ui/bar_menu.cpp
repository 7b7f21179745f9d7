/*
 * Builds the bar's menu on first opening and pops it up where PlaceMenu puts it, given the bar's
 * corner and the work areas. It first asks the shell to bring the window forward and remembers
 * whether that happened. When the menu hides, the shell is told, and returnToTarget runs if the
 * front was taken.
 */
#include "ui/bar_menu.h"

#include <QGuiApplication>
#include <QMenu>
#include <QWidget>

#include "platform/window_shell.h"
#include "ui/bar_placement.h"
#include "ui/menu_place.h"

namespace kavo {

TBarMenu::TBarMenu(QWidget& window, QMenu*& menu, platform::WindowShell& shell,
                   QList<QAction*> items, std::function<void()> returnToTarget)
    : QObject(&window),
      window_(window),
      menu_(menu),
      shell_(shell),
      items_(std::move(items)),
      returnToTarget_(std::move(returnToTarget)) {}

void TBarMenu::Make() {
  // menu_ refers to the window's own field, so the window sees the menu made here.
  menu_ = new QMenu(&window_);
  // Another program taking the front (a click into it) closes the menu, on every desktop.
  connect(qApp, &QGuiApplication::applicationStateChanged, menu_,
          [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive && menu_->isVisible()) menu_->close();
          });
  connect(menu_, &QMenu::aboutToHide, this, [this] { Closing(); });
  menu_->addActions(items_);
}

void TBarMenu::Open(QPoint barCorner) {
  if (!menu_) Make();
  const MenuPlace place = PlaceMenu(barCorner, menu_->sizeHint(), TBarPlacement::WorkAreas(),
                                    window_.devicePixelRatioF(), shell_.Facts().toolkitKnowsPlace);
  tookFront_ = shell_.FrontForPopup(static_cast<platform::WindowHandle>(window_.winId()));
  menu_->popup(place.fromBar ? window_.mapToGlobal(place.at) : place.at);
}

void TBarMenu::Closing() {
  shell_.PopupClosed(static_cast<platform::WindowHandle>(window_.winId()));
  // exchange clears the flag first, so a second hide does not hand the keyboard back again.
  if (std::exchange(tookFront_, false)) returnToTarget_();
}

}  // namespace kavo
