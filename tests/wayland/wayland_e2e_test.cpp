// The bar on a wlroots compositor (headless sway): found windows, typed keys and held keys, as
// Wayland programs of the test's own receive them.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "needs.h"
#include "received_keys.h"
#include "scenarios.h"
#include "seat_driver.h"
#include "test_desktop.h"
#include "wayland_session.h"
#include "wayland_stage.h"

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

// The compositor rules the README gives for the bar; it floats without one.
const std::vector<std::string> kBarRules = {
    R"(for_window [app_id="org.kavo.kavo" title="^Form1$"] sticky enable)",
    R"(no_focus [app_id="org.kavo.kavo" title="^Form1$"])",
};
constexpr char kCoral[] = "#FF7F50";  // the target's title in the strip
constexpr const char* kBlue = kBlueSquare;
constexpr Geometry kPlace = kSettingsPlace;

// A folder of the test's own that the session's user may write in; empty if none was made.
std::string NewFolder(const WaylandSession& session) {
  char pattern[] = "/tmp/kavo-wl-e2e-XXXXXX";
  if (!::mkdtemp(pattern)) return "";
  session.GiveFolder(pattern);
  return pattern;
}

void RemoveFolder(const std::string& folder) {
  std::error_code ec;
  if (!folder.empty()) std::filesystem::remove_all(folder, ec);
}

// A copy of the bar in the folder, started on the session's desktop as a user starts it: the
// bar chooses the toolkit's platform unless env names one.
std::unique_ptr<Process> StartBarOn(const WaylandSession& session, const std::string& folder,
                                    std::vector<std::string> env = {}) {
  const std::string exe = folder + "/kavo";
  // Renamed into place: a copy still running (a bar's key guardian outlives it for a moment)
  // cannot be written over.
  std::filesystem::copy_file(KAVO_EXECUTABLE, exe + ".new",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::rename(exe + ".new", exe);
  session.GiveFolder(folder);
  env.push_back("LC_ALL=C.UTF-8");
  return session.Start({exe}, folder, env);
}

// The hand on sway: a virtual pointer and keyboard, and sway's own word on its windows.
class SwayHand : public Hand {
 public:
  explicit SwayHand(const WaylandSession& session)
      : session_(session), seat_(session.DisplayPath()) {}

  // The pointer comes over the point a moment before it presses.
  void Click(int x, int y) override {
    seat_.MoveTo(x, y);
    std::this_thread::sleep_for(100ms);
    seat_.Click(x, y);
  }
  void Drag(int x0, int y0, int x1, int y1) override {
    seat_.MoveTo(x0, y0);
    std::this_thread::sleep_for(100ms);
    seat_.Drag(x0, y0, x1, y1);
  }
  void Tap(Key key) override {
    const int codes[] = {30, 108, 28, 1};  // KEY_A, KEY_DOWN, KEY_ENTER, KEY_ESC
    seat_.TapKey(codes[static_cast<int>(key)]);
  }
  Geometry Bounds(const std::string& title) override { return session_.Find(title).rect; }
  std::string Focused() override { return session_.Focused(); }
  void Activate(const std::string& title) override {
    session_.Command("[title=\"^" + title + "$\"] focus");
  }
  int CountPixels(const Geometry& area, const std::string& colour) override {
    return session_.CountPixels(area, colour);
  }

 private:
  const WaylandSession& session_;
  SeatDriver seat_;
};

// One headless sway with the README's rules for the bar. Where the bar is a layer-shell surface,
// sway's tree does not list it: it is seen where its settings put it.
class SwayStage : public WaylandStage {
 public:
  static constexpr char kName[] = "Sway";
  static std::string Unavailable() {
    return WaylandSession::Unavailable(WaylandSession::Compositor::Sway);
  }
  SwayStage() : WaylandStage(WaylandSession::Compositor::Sway, kBarRules), hand_(session_) {}

  SwayHand& hand() override { return hand_; }
#ifdef KAVO_LAYER_SHELL
  Placement placement() const override {
    return Placement::TheBars;
  }
#else
  Placement placement() const override {
    return Placement::TheCompositors;
  }
#endif
  void Give(const std::string& folder) override {
    session_.GiveFolder(folder);
  }

  std::unique_ptr<Process> StartBar(const std::string& folder, const std::string& scale,
                                    Geometry& shows) override {
    auto bar = StartBarOn(session_, folder, {"QT_SCALE_FACTOR=" + scale});
#ifdef KAVO_LAYER_SHELL
    shows = kPlace;
    EXPECT_TRUE(WaitUntil([&] {
      return session_.CountPixels({kPlace.x, kPlace.y, 20, 20}, kBlue) > 300;
    })) << "the bar did not appear where its settings put it: "
        << bar->Errors();
#else
    // Where sway has the window once the bar is drawn there: sway lists a floating window at
    // its first size, before the bar's own size has come and the window has been centred anew.
    EXPECT_TRUE(WaitUntil([&] {
      shows = session_.Find("Form1").rect;
      return shows.width > 0 && session_.CountPixels({shows.x, shows.y, 20, 20}, kBlue) > 300;
    })) << "the bar did not appear: "
        << bar->Errors();
#endif
    return bar;
  }

  void Screenshot(const std::string& path) override {
    session_.Screenshot(path);
  }

 private:
  SwayHand hand_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(EveryDesktop, Scenarios, testing::Types<SwayStage>, StageNames);

// sway's own: a target that closes, the bar's own windows never taken, the bar above a
// full-screen window and on every workspace.
class WaylandBarTest : public StageTest<SwayStage> {
 protected:
  WaylandSession& session() { return stage().session(); }
};

TEST_F(WaylandBarTest, AWindowActivatedAfterTheTargetWasTakenGetsNothingAndAClosedTargetIsLetGo) {
  auto bar = StartBar();
  StartTarget("Target");
  ASSERT_TRUE(WaitUntil([&] { return TitlePixels() > 0; }));
  StartTarget("Other");
  ClickButton(0);
  EXPECT_EQ(AwaitReceived("Target", 4), Chord("Control_L", "z"));
  EXPECT_EQ(session().Focused(), "Target");
  // A marker key after the click's: once the target has it, whatever the click sent has arrived.
  hand().Tap(Key::A);
  Events marked = Chord("Control_L", "z");
  marked.insert(marked.end(), {"press a", "release a"});
  EXPECT_EQ(AwaitReceived("Target", marked.size()), marked);
  EXPECT_EQ(Received("Other"), Events{});
  // A target that closes takes its title out of the strip.
  ASSERT_TRUE(session().Command(R"([title="^Target$"] kill)"));
  EXPECT_TRUE(WaitUntil([&] { return TitlePixels() == 0; }));
}

// Following, each window the user brings forward takes the next click's keys, with its
// program's own set; the bar's menu and settings window, which take the focus, never do.
TEST_F(WaylandBarTest, FollowingEachWindowBroughtForwardTakesTheNextClickAndTheBarsOwnNever) {
  test::WriteBytes(folder_ + "/KavoKey.paint.txt", "Pan,Space\r\nBrush,B\r\n");
  auto bar = StartBar("Undo,Ctrl,Z\r\n", "[Target]\r\nFollow=1\r\n");
  StartTarget("Editor");
  ASSERT_TRUE(WaitUntil([&] { return TitlePixels() > 0; }));
  const int editorTitle = TitlePixels();
  ClickButton(0);
  Events editorExpected = Chord("Control_L", "z");
  ASSERT_EQ(AwaitReceived("Editor", 4), editorExpected);

  StartTarget("Paint", "paint");
  ASSERT_TRUE(WaitUntil([&] { return TitlePixels() != editorTitle; }));
  std::this_thread::sleep_for(200ms);  // the set comes on the event loop's next turn
  ClickButton(1);                      // the paint set's Brush
  EXPECT_EQ(AwaitReceived("Paint", 2), (Events{"press b", "release b"}));
  EXPECT_EQ(session().Focused(), "Paint");

  ASSERT_TRUE(session().Command(R"([title="^Editor$"] focus)"));
  ASSERT_TRUE(WaitUntil([&] { return TitlePixels() == editorTitle; }));
  std::this_thread::sleep_for(200ms);
  ClickButton(0);
  const Events undo = Chord("Control_L", "z");
  editorExpected.insert(editorExpected.end(), undo.begin(), undo.end());
  EXPECT_EQ(AwaitReceived("Editor", editorExpected.size()), editorExpected);

  // The menu, dismissed, and the settings window in front: the keys still go to the editor.
  const auto openMenu = [&] {
    hand().Click(bar_.x + 10, bar_.y + 10);
    std::this_thread::sleep_for(500ms);
  };
  openMenu();
  hand().Tap(Key::Escape);
  std::this_thread::sleep_for(300ms);
  openMenu();
  hand().Tap(Key::Down);  // Settings
  hand().Tap(Key::Return);
  ASSERT_TRUE(WaitUntil([&] { return session().Focused() == "Settings"; }));
  // sway puts it in the middle of the screen, over the bar.
  ASSERT_TRUE(session().Command(R"([title="^Settings$"] move position 0 0)"));
  ASSERT_TRUE(WaitUntil([&] { return session().Find("Settings").rect.x == 0; }));
  ClickButton(0);
  editorExpected.insert(editorExpected.end(), undo.begin(), undo.end());
  EXPECT_EQ(AwaitReceived("Editor", editorExpected.size()), editorExpected);
  EXPECT_EQ(Received("Paint").size(), 2u);
}

#ifdef KAVO_LAYER_SHELL
// A layer-shell surface: above every window, a full-screen one too, and on every workspace,
// without a rule in the configuration; at its settings' place, moved by its green square, and
// that place saved.
TEST_F(WaylandBarTest, TheBarStaysAboveOnEveryWorkspaceAndItsGreenSquareMovesItWhereItsSaved) {
  auto bar = StartBar();
  StartTarget("Target");
  ASSERT_TRUE(session().Command(R"([title="^Target$"] fullscreen enable)"));
  EXPECT_TRUE(WaitUntil([&] { return session().Find("Target").rect.width == 1280; }));
  EXPECT_GT(BluePixels(kPlace.x, kPlace.y), 300) << "under the full-screen window";
  ASSERT_TRUE(session().Command("workspace 2"));
  EXPECT_TRUE(WaitUntil([&] { return session().Focused().empty(); }));
  EXPECT_GT(BluePixels(kPlace.x, kPlace.y), 300) << "not on the other workspace";
  ASSERT_TRUE(session().Command("workspace 1"));
  ASSERT_TRUE(session().Command(R"([title="^Target$"] fullscreen disable)"));

  const int x = kPlace.x + kPlace.width - 10, y = kPlace.y + 10;
  hand().Drag(x, y, x + 40, y + 20);
  EXPECT_TRUE(WaitUntil([&] { return BluePixels(kPlace.x + 40, kPlace.y + 20) > 300; }))
      << "the bar did not follow the pointer";
  EXPECT_EQ(session().Focused(), "Target");
  bar->Signal(SIGTERM);
  EXPECT_EQ(bar->Wait(kPatience), 0) << bar->Errors();
  EXPECT_EQ(bar->Errors(), "") << "nothing the user did not ask for goes to standard error";
  const std::string settings = test::ReadBytes(folder_ + "/Kavo.ini");
  EXPECT_NE(settings.find("Top=320\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Left=240\r\n"), std::string::npos) << settings;
}
#endif

// A desktop with none of what the bar needs (weston: neither wlroots' protocols, nor KDE
// Plasma's, nor a shell that runs the bar's extension).
class WaylandWithoutWlrootsTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto why = WaylandSession::Unavailable(WaylandSession::Compositor::Weston);
    if (!why.empty()) KAVO_SKIP_OR_FAIL(why);
    session_ = std::make_unique<WaylandSession>(WaylandSession::Compositor::Weston);
    folder_ = NewFolder(*session_);
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    session_.reset();
    RemoveFolder(folder_);
  }

  std::unique_ptr<WaylandSession> session_;
  std::string folder_;
};

TEST_F(WaylandWithoutWlrootsTest, OnTheWaylandPlatformTheBarRunsAndSaysWhatIsMissing) {
  test::WriteBytes(folder_ + "/Kavo.ini", "[Form]\r\nTop=300\r\nLeft=200\r\nWidth=340\r\n");
  auto bar = StartBarOn(*session_, folder_, {"QT_QPA_PLATFORM=wayland"});
  ASSERT_TRUE(WaitUntil([&] { return !bar->Errors().empty(); }));
  EXPECT_EQ(bar->Wait(1s), -1) << "the bar did not keep running";
  EXPECT_NE(bar->Errors().find("Missing zwlr_foreign_toplevel_manager_v1"), std::string::npos)
      << bar->Errors();
  EXPECT_NE(bar->Errors().find("QT_QPA_PLATFORM=xcb"), std::string::npos);
  // The strip says it too, in the title's colour: nothing else on that desktop is coral. The
  // words on standard error may come before the window's first frame.
  const std::string shot = folder_ + "/shot.png";
  EXPECT_TRUE(WaitUntil([&] {
    session_->Screenshot(shot);
    return CountColour(shot, kCoral) > 0;
  })) << "no coral in "
      << shot;
  bar->Signal(SIGTERM);
  EXPECT_EQ(bar->Wait(kPatience), 0);
}

TEST_F(WaylandWithoutWlrootsTest, WithXWaylandAtHandTheBarGoesThereUnlessToldOtherwise) {
  StartDesktop();  // an X server beside the compositor, as XWayland is
  test::WriteBytes(folder_ + "/Kavo.ini", "[Form]\r\nTop=300\r\nLeft=200\r\nWidth=340\r\n");
  auto bar = StartBarOn(*session_, folder_);
  EXPECT_TRUE(WaitUntil([&] { return !FindWindow("^Form1$").empty(); }))
      << "the bar did not appear on the X server: " << bar->Errors();
  EXPECT_NE(bar->Errors().find("lacks zwlr_foreign_toplevel_manager_v1; the bar runs through "
                               "XWayland"),
            std::string::npos)
      << bar->Errors();
  bar->Signal(SIGTERM);
  EXPECT_EQ(bar->Wait(kPatience), 0);
  StopDesktop();
}

}  // namespace
}  // namespace kavo::e2e
