// The toolkit's own scale factor on Wayland, as its documented settings give it: the place the
// bar asks of KWin and GNOME Shell is in the compositor's pixels.

#include <gtest/gtest.h>

#include "platform/wayland/compositor_pixels.h"

namespace kavo::platform::wayland {
namespace {

TEST(CompositorPixels, TheToolkitsFactorComesFromItsSettingsForTheScreenItIsFor) {
  struct Case {
    const char *scale, *screens, *rounding, *name;
    int index;
    double factor;
  } cases[] = {
      {"", "", "", "HEADLESS-1", 0, 1},
      {"2", "", "", "HEADLESS-1", 0, 2},
      {"1.5", "", "", "HEADLESS-1", 0, 1.5},
      {"nonsense", "", "", "HEADLESS-1", 0, 1},
      {"-2", "", "", "HEADLESS-1", 0, 1},
      // By place among the screens, by name, and both in one list.
      {"", "1;2", "", "DP-2", 1, 2},
      {"", "1;2", "", "DP-1", 0, 1},
      {"2", "DP-1=1.5;DP-2=3", "", "DP-2", 1, 6},
      {"", "DP-1=1.5", "", "DP-2", 1, 1},
      {"", "DP-1=2;1.25", "", "DP-2", 1, 1.25},
      // The rounding policy applies to the screen's part, not to QT_SCALE_FACTOR.
      {"1.5", "1.25", "Round", "DP-1", 0, 1.5},
      {"", "1.8", "Floor", "DP-1", 0, 1},
      {"", "1.2", "Ceil", "DP-1", 0, 2},
      {"", "1.7", "RoundPreferFloor", "DP-1", 0, 1},
      {"", "1.75", "RoundPreferFloor", "DP-1", 0, 2},
      {"", "1.7", "PassThrough", "DP-1", 0, 1.7},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ToolkitScale(c.scale, c.screens, c.rounding, c.name, c.index), c.factor)
        << "QT_SCALE_FACTOR=" << c.scale << " QT_SCREEN_SCALE_FACTORS=" << c.screens << " "
        << c.rounding << " for " << c.name;
  }
}

}  // namespace
}  // namespace kavo::platform::wayland
