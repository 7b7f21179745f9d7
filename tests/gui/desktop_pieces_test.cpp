// The windows' pieces that need no screen: the screen arithmetic, the shape of a see-through
// window and the toolkit's translations.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QTranslator>
#include <QWidget>

#include "ui/alpha_shape.h"
#include "ui/bar_geometry.h"
#include "ui/bar_layout.h"
#include "ui/bar_placement.h"
#include "ui/menu_place.h"
#include "ui/pointer_tracking.h"
#include "ui/screen_geometry.h"
#include "ui/toolkit_translations.h"

namespace kavo {
namespace {

// A window's rectangle on these work areas, and where it goes.
struct PlacementCase {
  const char* name;
  QRect window;
  QList<QRect> work;
  QPoint at;
};

TEST(ScreenGeometry, ReachablePositionKeepsTheStripOnAScreen) {
  const QList<QRect> two = {QRect(0, 0, 1024, 740), QRect(1024, 0, 800, 600)};
  const PlacementCase cases[] = {
      {"on the screen", {100, 100, 250, 130}, two, {100, 100}},
      {"partly off the top, strip still showing", {30, -10, 250, 130}, two, {30, -10}},
      {"far right", {90000, 100, 250, 130}, two, {1574, 100}},
      {"above", {100, -5000, 250, 130}, two, {100, 0}},
      {"below the second, shorter screen", {1200, 700, 250, 130}, two, {1200, 580}},
      {"wider than the nearest screen", {5000, 100, 2000, 130}, two, {1024, 100}},
      {"no usable screen: nothing moves", {5000, 5000, 250, 130}, {QRect()}, {5000, 5000}},
      {"no screen at all", {-300, 50, 250, 130}, {}, {-300, 50}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReachablePosition(c.window, 20, c.work), c.at) << c.name;
  // After a screen change the whole strip comes back onto one.
  EXPECT_EQ(ReachablePosition({775, 587, 250, 130}, 20, {{0, 0, 800, 600}}, true),
            QPoint(550, 580));
  EXPECT_EQ(ReachablePosition({100, 100, 250, 130}, 20, {{0, 0, 800, 600}}, true),
            QPoint(100, 100));
  // The settings file keeps no place left of or above the origin.
  EXPECT_EQ(StorablePlace({-30, 40}), QPoint(0, 40));
  EXPECT_EQ(StorablePlace({30, -40}), QPoint(30, 0));
}

TEST(ToolkitTranslations, TheToolkitsDialogsSpeakTheSystemsLanguage) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_FALSE(InstallToolkitTranslations(*QCoreApplication::instance()));
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  ASSERT_TRUE(InstallToolkitTranslations(*QCoreApplication::instance()));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "キャンセル");
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  QLocale::setDefault(before);
}

TEST(ScreenGeometry, AfterTheScreensChangeTheBarGoesBackToTheUsersPlaceOrWhollyOntoAScreen) {
  const QList<QRect> small = {QRect(0, 0, 1024, 768)};
  const QList<QRect> two = {QRect(0, 0, 1024, 740), QRect(1024, 0, 800, 600)};
  const PlacementCase cases[] = {
      // window: the place the user chose
      {"the user's place fits: there", {1000, 600, 250, 130}, {{0, 0, 1280, 800}}, {1000, 600}},
      {"shrunk: wholly onto the screen", {1050, 700, 250, 130}, small, {774, 638}},
      {"hanging below the second screen", {1200, 550, 250, 130}, two, {1200, 470}},
      {"across two screens: onto the one under its strip", {900, 100, 250, 130}, two, {1024, 100}},
      {"taller than the screen: its strip on it", {100, 700, 250, 900}, small, {100, 700}},
      {"no screen: stays", {5000, 5000, 250, 130}, {}, {5000, 5000}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceOnScreens(c.window, 20, c.work), c.at) << c.name;
}

TEST(ScreenGeometry, BesidePlacementAvoidsTheBarOnItsOwnScreen) {
  const QList<QRect> two = {QRect(0, 0, 1024, 740), QRect(1024, 0, 800, 600)};
  const QSize window(320, 420);
  struct Case {
    const char* name;
    QRect bar;
    QPoint at;
  };
  const Case cases[] = {
      {"right of it", {100, 100, 250, 130}, {358, 100}},
      {"left of it at the right edge", {700, 100, 250, 130}, {372, 100}},
      {"below a wide bar", {0, 50, 1000, 130}, {0, 188}},
      {"above a wide bar at the bottom", {0, 600, 1000, 130}, {0, 172}},
      {"on the second screen, kept on it", {1100, 400, 250, 130}, {1358, 180}},
      {"nowhere it fits: below, covering the least", {0, 0, 1000, 700}, {0, 320}},
  };
  for (const Case& c : cases) EXPECT_EQ(BesidePlacement(window, c.bar, two), c.at) << c.name;
}

TEST(ScreenGeometry, MenuOpensAtTheCornerAndStaysInsideItsWorkArea) {
  const QList<QRect> work = {QRect(0, 0, 1024, 740), QRect(1024, 0, 800, 600)};
  const QSize menu(150, 200);
  struct Case {
    QPoint corner;
    QPoint at;
  };
  const Case cases[] = {
      {{100, 100}, {100, 100}},
      {{100, 700}, {100, 540}},    // moved up to end at the work area's bottom
      {{950, 100}, {874, 100}},    // moved left to end at its right edge
      {{1000, 730}, {874, 540}},   // both
      {{1700, 500}, {1674, 400}},  // on the second screen, inside that one
      {{-50, 100}, {-50, 100}},    // the corner on no screen: left where it is
  };
  for (const Case& c : cases) EXPECT_EQ(MenuPosition(c.corner, menu, work), c.at);
}

// At the toolkit's scale 2 the bar's corner and the menu's place are screen pixels, the menu's
// size and the work areas the toolkit's; where the toolkit does not know the bar's place, the
// menu's place counts from the bar.
TEST(ScreenGeometry, TheMenusPlaceAtTheToolkitsScaleOnTheScreenOrFromTheBar) {
  const QList<QRect> work = {QRect(0, 0, 640, 400)};  // 1280 x 800 screen pixels
  const QSize menu(150, 200);
  struct Case {
    QPoint corner;
    double ratio;
    bool toolkitKnowsPlace;
    QPoint at;
    bool fromBar;
  };
  const Case cases[] = {
      {{100, 100}, 1, true, {100, 100}, false},
      {{1100, 100}, 2, true, {490, 50}, false},  // 980 screen pixels: its right edge at 1280
      {{1100, 100}, 2, false, {-60, 0}, true},
      {{100, 100}, 2, false, {0, 0}, true},
  };
  for (const Case& c : cases) {
    const MenuPlace place = PlaceMenu(c.corner, menu, work, c.ratio, c.toolkitKnowsPlace);
    EXPECT_EQ(place.at, c.at) << c.corner.x() << " at " << c.ratio;
    EXPECT_EQ(place.fromBar, c.fromBar);
  }
}

TEST(ScreenGeometry, FirstPlacementCentresTheOuterRectangle) {
  struct Case {
    const char* name;
    QSize frame;
    QList<QRect> screens, work;
    QPoint at;
  };
  const Case cases[] = {
      {"one screen", {310, 430}, {{0, 0, 1280, 800}}, {{0, 0, 1280, 770}}, {485, 185}},
      {"two screens side by side: across both",
       {310, 430},
       {{0, 0, 1280, 800}, {1280, 0, 1280, 800}},
       {{0, 0, 1280, 800}, {1280, 0, 1280, 800}},
       {1125, 185}},
      {"centre over a gap: into the nearest work area, down first",
       {310, 430},
       {{0, 0, 1000, 300}, {1000, 500, 1000, 800}},
       {{0, 0, 1000, 300}, {1000, 500, 1000, 800}},
       {1000, 500}},
      {"taller than the screen: its bottom on the work area's bottom",
       {310, 900},
       {{0, 0, 1280, 800}},
       {{0, 0, 1280, 800}},
       {485, -100}},
      {"no usable screen", {310, 430}, {QRect()}, {QRect()}, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstPlacement(c.frame, c.screens, c.work), c.at) << c.name;
}

TEST(ScreenGeometry, FittingClientSizeLeavesRoomForTheFrame) {
  EXPECT_EQ(FittingClientSize({308, 409}, {2, 21}, {0, 0, 1280, 800}), QSize(308, 409));
  EXPECT_EQ(FittingClientSize({308, 409}, {2, 21}, {0, 0, 640, 400}), QSize(308, 379));
  EXPECT_EQ(FittingClientSize({308, 409}, {2, 21}, {0, 0, 200, 300}), QSize(198, 279));
  EXPECT_EQ(FittingClientSize({308, 409}, {2, 21}, QRect()), QSize(308, 409));
}

TEST(BarGeometry, DragsKeepThePressedPointUnderThePointerAtEveryScale) {
  struct Case {
    QPointF displacement;
    double ratio;
    QPoint at;
  };
  const Case cases[] = {
      {{30, 10}, 1, {130, 110}}, {{-5, 0}, 1, {95, 100}},
      {{1, 3}, 1.5, {102, 104}},  // 1.5 and 4.5: halves to the even neighbour
      {{3, -1}, 2, {106, 98}},   {{0.25, 0.75}, 2, {100, 102}},  // 0.5 to 0, 1.5 to 2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DraggedTo({100, 100}, c.displacement, c.ratio), c.at)
        << c.displacement.x() << "," << c.displacement.y() << " at " << c.ratio;
  }
}

TEST(BarGeometry, ResizesFollowThePointerButNeverBelowTheSmallestBar) {
  const QSize smallest(40, 44);
  EXPECT_EQ(ResizedTo({250, 130}, {40, -20}, smallest), QSizeF(290, 110));
  EXPECT_EQ(ResizedTo({250, 130}, {0.5, 1.5}, smallest), QSizeF(250, 132));  // halves to even
  EXPECT_EQ(ResizedTo({250, 130}, {-400, -400}, smallest), QSizeF(40, 44));
}

// A drag counts from the press on the screen, whatever the moves in between; a resize from the
// pointer's last position in the window, which moves with nothing.
TEST(PointerTracking, DragsCountFromThePressAndResizesFromTheLastPosition) {
  PointerTracking tracking;
  tracking.StartDrag({100, 100}, {500, 300});
  EXPECT_EQ(tracking.DragTo({510, 305}, 1), QPoint(110, 105));
  EXPECT_EQ(tracking.DragTo({530, 310}, 1), QPoint(130, 110));
  EXPECT_EQ(tracking.DragTo({503, 300}, 2), QPoint(106, 100));
  tracking.StartResize({240, 120}, {250, 130});
  EXPECT_EQ(tracking.ResizeTo({250, 125}, {40, 44}), QSizeF(260, 135));
  EXPECT_EQ(tracking.ResizeTo({260, 125}, {40, 44}), QSizeF(270, 135));
  EXPECT_EQ(tracking.Tracking(), PointerTracking::Kind::Resize);
  tracking.End();
  EXPECT_EQ(tracking.Tracking(), PointerTracking::Kind::None);
}

// A laptop at the desk and on the road: each arrangement of screens gets back the place the
// user chose on it, also after a restart and with a screen that comes late; one not seen before
// (a screen renamed) keeps the place the bar has. The screens' work areas stay the toolkit's.
TEST(BarPlacement, EachArrangementOfScreensGetsItsOwnPlaceBack) {
  const std::vector<ScreenShape> docked = {{u"eDP-1", 0, 0, 1280, 800},
                                           {u"HDMI-1", 1280, 0, 1920, 1080}};
  const std::vector<ScreenShape> undocked = {docked[0]};
  const std::vector<ScreenShape> renamed = {docked[0], {u"DP-3", 1280, 0, 1920, 1080}};
  std::vector<ScreenShape> screens = docked;
  struct Step {
    const char* name;
    const std::vector<ScreenShape>* screens;  // the screens change to these
    std::optional<QPoint> moved;              // the user then moves the bar here
    bool restart;                             // then the bar is closed and started again
    QPoint at;
  };
  const Step steps[] = {
      {"started docked", &docked, std::nullopt, false, {100, 100}},
      {"moved docked", &docked, QPoint(200, 150), false, {200, 150}},
      {"undocked: not seen before", &undocked, std::nullopt, false, {200, 150}},
      {"moved undocked", &undocked, QPoint(50, 60), false, {50, 60}},
      {"docked again", &docked, std::nullopt, false, {200, 150}},
      {"undocked again", &undocked, std::nullopt, false, {50, 60}},
      {"restarted docked", &docked, std::nullopt, true, {200, 150}},
      {"restarted undocked", &undocked, std::nullopt, true, {50, 60}},
      {"the monitor comes late", &docked, std::nullopt, false, {200, 150}},
      {"the monitor renamed", &renamed, std::nullopt, false, {200, 150}},
      {"moved there", &renamed, QPoint(300, 40), false, {300, 40}},
      {"docked as before", &docked, std::nullopt, false, {200, 150}},
  };
  BarSettings file;  // [Form] at 100,100
  QWidget window;
  auto placement = std::make_unique<TBarPlacement>(window, 20, false, [&] { return screens; });
  placement->Restore(file);
  for (const Step& step : steps) {
    screens = *step.screens;
    if (step.restart) {
      placement->Store(file);
      placement = std::make_unique<TBarPlacement>(window, 20, false, [&] { return screens; });
      placement->Restore(file);
    } else {
      placement->FollowScreens();
    }
    if (step.moved) {
      placement->SetBounds(step.moved->x(), step.moved->y(), 250, 130);
      placement->Store(file);
    }
    EXPECT_EQ(placement->Place(), step.at) << step.name;
  }
  // The file's [Form] holds the place on the arrangement the bar was on last.
  placement->Store(file);
  EXPECT_EQ(QPoint(file.Left, file.Top), QPoint(200, 150));
}

TEST(BarGeometry, PressablePartsAreTheStripAndTheButtonsWithTheirShadows) {
  const QRect window(0, 0, 250, 130);
  const std::vector<QRect> buttons = {{0, 24, 50, 25}, {200, 120, 50, 25}, {0, 200, 50, 25}};
  const std::vector<QRect> expected = {{0, 0, 250, 20}, {0, 24, 59, 34}, {200, 120, 50, 10}};
  EXPECT_EQ(PressableParts({0, 0, 250, 20}, buttons, 9, window), expected);
  EXPECT_EQ(CoveringPixels({1, 1, 3, 3}, 1.5), QRect(1, 1, 5, 5));
  EXPECT_EQ(RoundedPixels({1, 1, 3, 3}, 1.5), QRect(2, 2, 5, 5));
  EXPECT_EQ(ToScreenPixels({3, -3}, 1.5), QPoint(5, -5));
  EXPECT_EQ(FromScreenPixels({5, -5}, 1.5), QPoint(3, -3));
}

// The settings file keeps the place in the desktop's screen pixels, as a program that knows
// nothing of scaling reads them: each screen starts where it starts in those pixels and counts
// in its own scale from there. A table of arrangements: (device-independent place, pixels).
TEST(BarGeometry, ThePlaceInScreenPixelsCountsInTheScaleOfTheScreenItIsOn) {
  struct Case {
    const char* arrangement;
    std::vector<ScreenScale> screens;
    QPoint place, pixels;
  };
  const std::vector<ScreenScale> mixed = {{{0, 0, 1920, 1080}, 1.0}, {{1920, 0, 1280, 720}, 1.5}};
  const std::vector<ScreenScale> leftOfMain = {{{0, 0, 1280, 720}, 1.5},
                                               {{-2560, -200, 1280, 720}, 2.0}};
  const Case cases[] = {
      {"one screen at 100 %", {{{0, 0, 1920, 1080}, 1.0}}, {200, 300}, {200, 300}},
      {"one screen at 200 %", {{{0, 0, 960, 540}, 2.0}}, {100, 150}, {200, 300}},
      {"the main screen beside one at 150 %", mixed, {100, 50}, {100, 50}},
      {"on the second screen, at 150 %", mixed, {1920, 10}, {1920, 15}},
      {"further on the second screen", mixed, {2020, 100}, {2070, 150}},
      {"the main screen at 150 % with one at 200 % left of it", leftOfMain, {100, 100}, {150, 150}},
      {"on the screen left of the main one", leftOfMain, {-2460, -100}, {-2360, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrangement);
    EXPECT_EQ(ToScreenPixels(c.place, c.screens), c.pixels);
    EXPECT_EQ(FromScreenPixels(c.pixels, c.screens), c.place);
  }
  // A place on a screen that is gone counts in the nearest screen's scale.
  EXPECT_EQ(FromScreenPixels({5000, 100}, mixed), QPoint(1920 + 2053, 67));
  EXPECT_EQ(ToScreenPixels({7, 8}, std::vector<ScreenScale>{}), QPoint(7, 8));  // no screens
}

TEST(AlphaShape, HalfOpaquePixelsMakeTheShapeWithEqualRowsJoined) {
  QImage image(10, 6, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.fillRect(QRect(1, 1, 3, 3), QColor(0, 0, 255));     // opaque
  p.fillRect(QRect(6, 1, 2, 2), QColor(0, 0, 0, 140));  // more than half
  p.fillRect(QRect(6, 4, 4, 2), QColor(0, 0, 0, 100));  // less than half: cut away
  p.end();
  const std::vector<QRect> shape = OpaqueShape(image);
  const std::vector<QRect> expected = {QRect(1, 1, 3, 2), QRect(6, 1, 2, 2), QRect(1, 3, 3, 1)};
  EXPECT_EQ(shape, expected);
  QImage empty(4, 4, QImage::Format_ARGB32_Premultiplied);
  empty.fill(Qt::transparent);
  EXPECT_TRUE(OpaqueShape(empty).empty());
}

}  // namespace
}  // namespace kavo

namespace kavo {
namespace {

TEST(BarLayoutTest, PartsFollowTheSizeAndNeverGoNegative) {
  const struct {
    QSize size;
    QRect dragSquare, title, buttonArea;
  } cases[] = {
      {{250, 130}, {230, 0, 20, 20}, {26, 0, 204, 20}, {0, 24, 250, 106}},
      {{40, 44}, {20, 0, 20, 20}, {26, 0, 0, 20}, {0, 24, 40, 20}},
      {{10, 10}, {0, 0, 20, 20}, {26, 0, 0, 20}, {0, 24, 10, 0}},
  };
  for (const auto& c : cases) {
    const BarLayout l = LayOutBar(c.size);
    EXPECT_EQ(l.strip, QRect(0, 0, c.size.width(), 20)) << c.size.width();
    EXPECT_EQ(l.menuSquare, QRect(0, 0, 20, 20));
    EXPECT_EQ(l.dragSquare, c.dragSquare) << c.size.width();
    EXPECT_EQ(l.title, c.title) << c.size.width();
    EXPECT_EQ(l.spacer, QRect(0, 20, c.size.width(), 4));
    EXPECT_EQ(l.buttonArea, c.buttonArea) << c.size.width();
    EXPECT_EQ(l.resizeGrip.bottomRight(), c.buttonArea.bottomRight()) << c.size.width();
    EXPECT_TRUE(c.buttonArea.contains(l.resizeGrip) || c.buttonArea.isEmpty());
  }
}

}  // namespace
}  // namespace kavo
