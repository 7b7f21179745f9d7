// Moving and resizing the bar, its menu, and the settings window, as a person uses them.

#include <signal.h>

#include <filesystem>
#include <sstream>

#include "e2e_fixture.h"

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

class WindowTest : public DesktopTest {
 protected:
  // Windows of the bar's process other than the bar: its menu, its settings window.
  std::vector<std::string> OtherWindows(pid_t pid) const {
    std::vector<std::string> ids;
    std::istringstream in(Sh("xdotool search --onlyvisible --pid " + std::to_string(pid)));
    for (std::string id; std::getline(in, id);) {
      if (id != bar_) ids.push_back(id);
    }
    return ids;
  }
};

TEST_F(WindowTest, DraggingTheGreenSquareMovesTheBarByThePointersDisplacement) {
  auto bar = StartBar();
  const Geometry before = Bar();
  ASSERT_EQ(before, (Geometry{100, 100, 250, 130}));
  DragFromTo(before.x + 240, before.y + 10, before.x + 270, before.y + 20);
  EXPECT_TRUE(WaitUntil(
      [&] {
        return Bar() == Geometry{130, 110, 250, 130};
      },
      3s))
      << Bar().x << "," << Bar().y;
}

// A bar that is killed or loses its power writes nothing at its end: what the user set is in the
// settings file a moment after each change.
TEST_F(WindowTest, APlaceAndFollowSetAreKeptByABarThatIsKilled) {
  auto bar = StartBar();
  DragFromTo(340, 110, 370, 120);
  ChooseFromMenu(3);  // Follow
  const auto saved = [&] { return test::ReadBytes(folder_ + "/Kavo.ini"); };
  EXPECT_TRUE(WaitUntil([&] {
    return saved().find("Top=110\r\nLeft=130\r\n") != std::string::npos &&
           saved().find("Follow=1\r\n") != std::string::npos;
  })) << saved();
  bar->Signal(SIGKILL);
  bar->Wait(kPatience);
  auto again = StartBar();
  EXPECT_EQ(Bar(), (Geometry{130, 110, 250, 130}));
}

TEST_F(WindowTest, PressesOnSeeThroughPartsReachTheWindowBelow) {
  auto below = StartTarget("Below", 200, 160);  // under the bar's empty lower right
  auto bar = StartBar();
  auto other = StartTarget("Other", 600, 450);
  ASSERT_EQ(ActiveWindow(), TargetWindow("Other"));
  ClickAt(320, 210);  // inside the bar's rectangle, where nothing of it is drawn
  EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == TargetWindow("Below"); }));
  EXPECT_EQ(Bar(), (Geometry{100, 100, 250, 130}));  // and the bar did not start a drag
}

TEST_F(WindowTest, ResizeModeResizesFromTheButtonAreaAndNormalModeKeepsTheResult) {
  auto bar = StartBar();
  ChooseFromMenu(1);               // ReSize
  DragFromTo(300, 200, 340, 180);  // an empty part of the button area, 40 right and 20 up
  EXPECT_TRUE(WaitUntil(
      [&] {
        return Bar() == Geometry{100, 100, 290, 110};
      },
      3s))
      << Bar().width << "x" << Bar().height;
  ChooseFromMenu(1);  // back to normal
  EXPECT_EQ(Bar(), (Geometry{100, 100, 290, 110}));
  bar->Signal(SIGTERM);
  EXPECT_EQ(bar->Wait(kPatience), 0);
  const std::string saved = test::ReadBytes(folder_ + "/Kavo.ini");
  EXPECT_NE(saved.find("Height=110\r\nWidth=290\r\n"), std::string::npos) << saved;
}

TEST_F(WindowTest, TheSmallestBarResizesFromItsCornerThoughItsButtonFillsIt) {
  auto bar = StartBar("[Form]\r\nTop=100\r\nLeft=100\r\nWidth=40\r\nHeight=44\r\n");
  ASSERT_EQ(Bar(), (Geometry{100, 100, 40, 44}));
  ChooseFromMenu(1);               // ReSize
  DragFromTo(137, 141, 237, 181);  // from the corner, over the first button
  EXPECT_TRUE(WaitUntil(
      [&] {
        return Bar() == Geometry{100, 100, 140, 84};
      },
      3s))
      << Bar().width << "x" << Bar().height;
}

TEST_F(WindowTest, MenuOpensAtTheBarsCornerAndStaysOnScreen) {
  auto bar = StartBar("[Form]\r\nTop=100\r\nLeft=100\r\n");
  ClickAt(110, 110);
  std::vector<std::string> menus;
  ASSERT_TRUE(WaitUntil([&] { return !(menus = OtherWindows(bar->pid())).empty(); }));
  const Geometry menu = WindowGeometry(menus.front());
  EXPECT_EQ(menu.x, 100);
  EXPECT_EQ(menu.y, 100);
  Sh("xdotool key Escape");

  bar->Signal(SIGTERM);
  bar->Wait(kPatience);
  auto corner = StartBar("[Form]\r\nTop=740\r\nLeft=1000\r\nWidth=250\r\n");
  const Geometry g = Bar();
  ClickAt(g.x + 10, g.y + 10);
  ASSERT_TRUE(WaitUntil([&] { return !(menus = OtherWindows(corner->pid())).empty(); }));
  const Geometry moved = WindowGeometry(menus.front());
  EXPECT_EQ(moved.x + moved.width, 1024);  // ends at the screen's right edge
  EXPECT_EQ(moved.y + moved.height, 768);  // and at its bottom
  Sh("xdotool key Escape");
}

// The menu of a bar that never takes the keyboard lets go: a click into the user's program
// closes it and reaches the program, and so does Escape; the user's next letter goes to the
// program either way.
TEST_F(WindowTest, TheMenuClosesOnAClickElsewhereAndOnEscapeAndTheTargetKeepsTheKeyboard) {
  auto target = StartTarget("Target");
  auto bar = StartBar();
  const std::string window = TargetWindow("Target");
  ClickAt(500, 400);  // the target, in front
  ASSERT_TRUE(WaitUntil([&] { return ActiveWindow() == window; }));
  const auto letterArrives = [&] {
    const std::size_t before = Received("Target").size();
    Sh("xdotool key a");
    const auto received = AwaitReceived("Target", before + 2);
    return std::vector<std::string>(received.begin() + static_cast<long>(before), received.end());
  };
  const std::vector<std::string> letter = {"press a", "release a"};

  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "a click into the target");
    ClickAt(110, 110);  // the square: the menu
    ASSERT_TRUE(WaitUntil([&] { return !OtherWindows(bar->pid()).empty(); }))
        << "the menu did not open";
    if (byEscape) {
      Sh("xdotool key Escape");
    } else {
      ClickAt(500, 400);
    }
    EXPECT_TRUE(WaitUntil([&] { return OtherWindows(bar->pid()).empty(); }))
        << "the menu stayed open";
    EXPECT_TRUE(WaitUntil([&] { return ActiveWindow() == window; })) << ActiveWindow();
    EXPECT_EQ(letterArrives(), letter);
  }
}

TEST_F(WindowTest, BindingAddedInTheSettingsWindowTypesItsKeysAfterApply) {
  auto target = StartTarget("Target");
  auto bar = StartBar();
  ClickAt(125, 136);  // Undo: takes the target
  AwaitReceived("Target", 4);

  AddF1BindingInTheSettings("Help");
  EXPECT_EQ(test::ReadBytes(folder_ + "/KavoKey.txt"),
            "\xEF\xBB\xBFUndo,Ctrl,Z\nCut,Ctrl,X\nCopy,Ctrl,C\nPast,Ctrl,V\nHelp,F1\n");

  // The menu was driven with the keyboard: a stray release of Return may reach the target.
  const std::size_t before = Received("Target").size();
  ClickAt(125, 163);  // the new fifth button, first in the second row
  const auto received = AwaitReceived("Target", before + 2);
  EXPECT_EQ(std::vector<std::string>(received.begin() + static_cast<long>(before), received.end()),
            (std::vector<std::string>{"press F1", "release F1"}));
}

}  // namespace
}  // namespace kavo::e2e
