#include "ui/bar_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "ui/bar_geometry.h"
#include "ui/screen_geometry.h"

namespace kavo {

TBarPlacement::TBarPlacement(QWidget& window, int stripHeight, bool compositorPlaces,
                             std::function<std::vector<ScreenShape>()> screens)
    : window_(window),
      stripHeight_(stripHeight),
      compositorPlaces_(compositorPlaces),
      screens_(std::move(screens)) {}

std::vector<ScreenShape> TBarPlacement::ToolkitScreens() {
  std::vector<ScreenShape> shapes;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->geometry();
    shapes.push_back({screen->name().toStdU16String(), r.x(), r.y(), r.width(), r.height()});
  }
  return shapes;
}

namespace {

std::vector<ScreenScale> Screens() {
  std::vector<ScreenScale> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    screens.push_back({screen->geometry(), screen->devicePixelRatio()});
  }
  return screens;
}

}  // namespace

// The place in the desktop's screen pixels, as the settings file keeps it.
QPoint TBarPlacement::Place() const {
  return ToScreenPixels(window_.pos(), Screens());
}

int TBarPlacement::Left() const {
  return Place().x();
}

int TBarPlacement::Top() const {
  return Place().y();
}

void TBarPlacement::SetBounds(int left, int top, int width, int height) {
  userPlace_ = QPoint(left, top);
  fromFile_.reset();
  pushedTo_.reset();
  SetGeometry(QRect(FromScreenPixels(QPoint(left, top), Screens()), QSize(width, height)));
}

// Where the compositor places windows, one whose smallest and largest sizes are the same is
// taken for a dialog and floats: a tiling compositor would otherwise stretch the bar over half
// the screen.
void TBarPlacement::SetGeometry(const QRect& rect) {
  if (compositorPlaces_) window_.setFixedSize(rect.size());
  window_.setGeometry(rect);
}

void TBarPlacement::Restore(const BarSettings& s) {
  places_ = s.screens;
  arrangement_ = ArrangementName(screens_());
  QPoint place(s.Left, s.Top);
  if (const auto own = places_.For(arrangement_); own && !compositorPlaces_) {
    place = QPoint(own->first, own->second);
  }
  // A place near the integer limits, or a size, would wrap the rectangles that follow.
  SetBounds(BoundedCoordinate(place.x()), BoundedCoordinate(place.y()),
            std::clamp(s.Width, kMinWidth, kMaxSide), std::clamp(s.Height, kMinHeight, kMaxSide));
  KeepReachable();
  // A stored place on no screen at the start (a monitor not yet plugged in, a laptop undocked)
  // stays the user's: the bar goes back there when such a screen appears, and the file keeps it
  // as it was until the user moves the bar.
  fromFile_ = place;
}

// Where the compositor places windows the stored place stays, for the X11 session that shares
// the file; elsewhere the user's place, which a bar left of or above the origin cannot keep.
void TBarPlacement::Store(BarSettings& s) {
  // Moved since by someone other than the screens (the window manager, for the user): there.
  const QPoint now = Place();
  if (!compositorPlaces_ && (!pushedTo_ || window_.pos() != *pushedTo_)) {
    if (now != userPlace_) fromFile_.reset();
    userPlace_ = now;
  }
  s.Height = window_.height();
  s.Width = window_.width();
  // A place left of or above the origin is put back to 0, and the bar there with it.
  if (fromFile_ && StorablePlace(*fromFile_) == *fromFile_) {
    s.Top = fromFile_->y();
    s.Left = fromFile_->x();
  } else {
    const QPoint place = StorablePlace(userPlace_);
    if (place != userPlace_ && !compositorPlaces_ && now == userPlace_) {
      SetBounds(place.x(), place.y(), window_.width(), window_.height());
    }
    userPlace_ = place;
    s.Top = place.y();
    s.Left = place.x();
  }
  if (!compositorPlaces_) places_.Remember(arrangement_, s.Left, s.Top);
  s.screens = places_;
}

QList<QRect> TBarPlacement::WorkAreas() {
  QList<QRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) areas << screen->availableGeometry();
  return areas;
}

// A bar that cannot be seen or grabbed cannot be moved back. Screens that are not there (none
// active, a monitor unplugged for a moment) never shrink it.
void TBarPlacement::KeepReachable() {
  const QSize size =
      window_.size().expandedTo(QSize(kMinWidth, kMinHeight)).boundedTo(QSize(kMaxSide, kMaxSide));
  const QPoint at = ReachablePosition(QRect(window_.pos(), size), stripHeight_, WorkAreas());
  if (QRect(at, size) == window_.geometry()) return;
  pushedTo_ = at;
  SetGeometry(QRect(at, size));
}

bool TBarPlacement::FollowScreens() {
  // Another arrangement (docked, undocked; a screen resized): the user's place on the one that
  // went is kept for its return, and this one's, when it was seen before, is the user's now. A
  // moment without screens is no arrangement.
  const std::u16string arrangement = ArrangementName(screens_());
  const bool changed = !compositorPlaces_ && !arrangement.empty() && arrangement != arrangement_;
  if (changed) {
    const QPoint kept = fromFile_.value_or(userPlace_);
    places_.Remember(arrangement_, kept.x(), kept.y());
    arrangement_ = arrangement;
    if (const auto own = places_.For(arrangement_)) {
      userPlace_ = QPoint(own->first, own->second);
      fromFile_.reset();
    }
  }
  const QPoint user = FromScreenPixels(userPlace_, Screens());
  const QPoint at = PlaceOnScreens(QRect(user, window_.size()), stripHeight_, WorkAreas());
  if (at != window_.pos()) {
    pushedTo_ = at;
    SetGeometry(QRect(at, window_.size()));
  }
  return changed;
}

}  // namespace kavo
