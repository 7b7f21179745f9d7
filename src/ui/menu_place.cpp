#include "ui/menu_place.h"

#include "ui/bar_geometry.h"
#include "ui/screen_geometry.h"

namespace kavo {

// The placement is worked out in device pixels and then converted back. With ratio 2, a result of
// (1200,800) and a corner at (1000,700), fromBar gives (100,50).
MenuPlace PlaceMenu(QPoint barCorner, QSize menu, const QList<QRect>& workAreas, double ratio,
                    bool toolkitKnowsPlace) {
  QList<QRect> workPixels;
  for (const QRect& area : workAreas) workPixels << RoundedPixels(area, ratio);
  const QPoint at = MenuPosition(barCorner, menu * ratio, workPixels);
  if (toolkitKnowsPlace) return {FromScreenPixels(at, ratio), false};
  return {(at - barCorner) / ratio, true};
}

}  // namespace kavo
