#pragma once
// Where the strip's menu opens, which needs no screen: at the bar's corner, kept inside the work
// area that holds it, counted in the toolkit's device-independent pixels.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kavo {

struct MenuPlace {
  QPoint at;
  // at counts from the bar's top-left corner rather than the screen's: a toolkit that does not
  // know the bar's place puts a popup from where it believes the bar to be, and a desktop may
  // refuse one that does not touch the bar.
  bool fromBar = false;
};

// barCorner in screen pixels; the menu's size and the work areas in device-independent pixels,
// ratio device pixels to one of those.
MenuPlace PlaceMenu(QPoint barCorner, QSize menu, const QList<QRect>& workAreas, double ratio,
                    bool toolkitKnowsPlace);

}  // namespace kavo
