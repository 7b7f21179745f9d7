// The bar as assistive tools reach it on Linux: through the accessibility bus (AT-SPI) of a
// session of the test's own, where a screen reader or a switch-access tool finds the bar's
// buttons by name and presses them.

#include <filesystem>

#include "e2e_fixture.h"

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

class AccessibilityTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string socket = folder_ + "/bus";
    bus_ = "unix:path=" + socket;
    session_ = std::make_unique<Process>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--address=" + bus_});
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(socket); })) << session_->Errors();
    // What a screen reader does as it starts: asks the session's accessibility bus to be on,
    // which starts the bus.
    Sh("DBUS_SESSION_BUS_ADDRESS=" + bus_ +
       " dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
       "org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled "
       "variant:boolean:true >/dev/null");
  }
  void TearDown() override {
    session_.reset();  // the accessibility bus ends with the session
    Sh("xprop -root -remove AT_SPI_BUS 2>/dev/null; true");
    DesktopTest::TearDown();
  }

  // The tool's report on the bar's button of this name, pressed once.
  std::string Press(const std::string& button, bool held = false) const {
    // Debian's own Python, which has the accessibility bindings, whatever else is on the path.
    return Sh("DBUS_SESSION_BUS_ADDRESS=" + bus_ +
              " /usr/bin/python3 " KAVO_PRESS_BY_NAME " kavo '" + button + "'" +
              (held ? " held" : "") + " 2>&1");
  }

  std::string bus_;
  std::unique_ptr<Process> session_;
};

// Found by name, described by what it sends, pressed: the target gets the keys as from a click
// and keeps the keyboard; a latch shows pressed while it holds its key (and says how it comes
// up), and a second press lets go.
TEST_F(AccessibilityTest, AnAssistiveToolFindsTheButtonsByNameAndPressesThem) {
  test::WriteBytes(folder_ + "/KavoKey.txt", "Undo,Ctrl,Z\r\nPan,Space,,,latch\r\n");
  auto target = StartTarget("Target");
  auto bar = StartBar("", {"DBUS_SESSION_BUS_ADDRESS=" + bus_});
  const std::string targetWindow = TargetWindow("Target");

  // Pressed while the bar looks for its target: the window in front is taken, as by a click.
  EXPECT_EQ(Press("Undo"), "Undo\nCtrl+Z\nnot pressed");
  Events expected = Chord("Control_L", "z");
  EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
  EXPECT_EQ(ActiveWindow(), targetWindow);

  EXPECT_EQ(Press("Pan", true), "Pan\nSpace (held)\nnot pressed\npressed");
  expected.push_back("press space");
  EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
  // Held, it says how its key comes up.
  EXPECT_EQ(Press("Pan"),
            "Pan\nSpace (held). Held until your next stroke ends, or a click here.\npressed");
  expected.push_back("release space");
  EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
  EXPECT_EQ(ActiveWindow(), targetWindow);
}

}  // namespace
}  // namespace kavo::e2e
