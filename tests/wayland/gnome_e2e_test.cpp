// The bar on GNOME Shell (headless, Wayland only) through its shell extension: an ordinary
// window the extension keeps above, which takes the focus for a click, gives it to the target
// and types there, into Wayland programs of the test's own that record what they receive.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "desktop_suite.h"
#include "gnome_hand.h"
#include "test_desktop.h"
#include "wayland_session.h"

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

// One GNOME Shell for the suite, with the bar's extension and the tests' hand enabled before it
// starts.
class GnomeBarTest : public DesktopSuite<GnomeHand> {
 protected:
  static void SetUpTestSuite() {
    StartSession(WaylandSession::Compositor::GnomeShell, [] {
      session_ = std::make_unique<WaylandSession>(
          WaylandSession::Compositor::GnomeShell,
          std::vector<std::string>{KAVO_GNOME_EXTENSION, GnomeHandExtension()});
      hand_ = std::make_unique<GnomeHand>(*session_);
    });
  }

  static int ShellMajorVersion() {
    const std::string version = Sh("gnome-shell --version");  // "GNOME Shell 48.7"
    const auto digit = version.find_first_of("0123456789");
    return digit == std::string::npos ? 0 : std::atoi(version.c_str() + digit);
  }

  std::unique_ptr<Process> LaunchBar(const std::string& scale) override {
    auto bar = session_->Start(
        {KAVO_EXECUTABLE, "--home", folder_}, folder_,
        {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0", "QT_SCALE_FACTOR=" + scale});
    EXPECT_TRUE(WaitUntil([&] {
      bar_ = hand_->Find(kBarTitle).rect;
      return bar_.x == kBar.x && bar_.y == kBar.y &&
             hand_->CountPixels({bar_.x, bar_.y, 20, 20}, kBlue) > 300;
    })) << "the bar did not show where its settings put it: "
        << bar_.x << "," << bar_.y << " " << bar->Errors();
    return bar;
  }
};

TEST_F(GnomeBarTest, TypesEachDefaultShortcutIntoTheTargetWhichKeepsTheFocus) {
  auto bar = StartBar();
  ExpectEachDefaultShortcutTypedWhileTheTargetKeepsTheKeyboard();
  hand_->Shot(folder_ + "/gnome.png");
  KeepScreenshot(folder_ + "/gnome.png", "bar-on-gnome.png");
}

// The shell types a keysym through its layout and drops one it has no key for without a word:
// the bar refuses such a stroke list whole and says so.
TEST_F(GnomeBarTest, ACharacterTheLayoutHasNoKeyForIsRefusedAndSaid) {
  auto bar = StartBar("Hash,#\r\nKana,\xE3\x81\x82\r\n");
  StartTarget("Target");
  Choose("Target");
  ClickButton(0);
  // Typed as a hand types it on a US keyboard: the shell holds Shift around the key.
  const Events hash = Chord("Shift_L", "numbersign");
  ASSERT_EQ(AwaitReceived("Target", hash.size()), hash);
  ClickButton(1);
  EXPECT_TRUE(WaitUntil([&] {
    return bar->Errors().find("has no key for \u201C\xE3\x81\x82\u201D") != std::string::npos;
  })) << bar->Errors();
  EXPECT_EQ(ReceivedBeforeMarker("Target"), hash);
}

TEST_F(GnomeBarTest, AWindowActivatedAfterTheTargetWasTakenGetsNothing) {
  ExpectAWindowActivatedAfterTheTargetWasTakenToGetNothing();
}

TEST_F(GnomeBarTest, FollowingEachWindowBroughtForwardTakesTheNextClick) {
  ExpectEachWindowBroughtForwardToTakeTheNextClickWhenFollowing();
}

// On GNOME Shell 43 the latch lets go once the stroke on the target has ended. Later shells
// repeat a held Space within themselves and take the repeats for the user's activity, as KWin
// does: the latch then holds until its button is clicked again.
TEST_F(GnomeBarTest, ALatchHoldsThroughAStrokeOnTheTargetAndClosingLetsGoOfAToggle) {
  auto bar = StartBar("Pan,Space,,,latch\r\nPick,Ctrl,,,toggle\r\n");
  StartTarget("Target");
  Choose("Target");
  if (ShellMajorVersion() > 43) {
    const Events pan = ExpectALatchHeldUntilItsButtonIsClickedAgain();
    ExpectAToggledCtrlLetGoWhenTheBarCloses(*bar, pan);  // Pick
    return;
  }
  ClickButton(0);  // Pan: Space goes down ...
  ASSERT_EQ(AwaitReceived("Target", 1), Events{"press space"});
  // ... stays down while the user takes a moment before the stroke, through the stroke on the
  // target, and comes up once the stroke has ended.
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(Received("Target"), Events{"press space"});
  const Geometry t = hand_->Find("Target").rect;
  hand_->Drag(t.x + t.width / 2, t.y + 60, t.x + t.width / 2 + 100, t.y + 110);
  const Events pan = {"press space", "release space"};
  ASSERT_EQ(AwaitReceived("Target", pan.size()), pan);
  const std::string log = test::ReadBytes(Log("Target"));
  EXPECT_LT(log.find("button release 1"), log.find("release space")) << log;

  ExpectAToggledCtrlLetGoWhenTheBarCloses(*bar, pan);  // Pick
}

// A bar that dies with a key down leaves none down: the extension lets go of its keys.
TEST_F(GnomeBarTest, ABarThatIsKilledWithAToggledKeyLeavesNoKeyDown) {
  ExpectNoKeyLeftDownByABarThatIsKilled();
}

// Top and Left count screen pixels, whatever the toolkit's own scale factor; so does a drag of
// the green square, whose place is saved.
TEST_F(GnomeBarTest, TheBarStandsWhereItsSettingsPutItAndItsGreenSquareMovesIt) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("QT_SCALE_FACTOR=" + std::to_string(scale));
    auto bar = StartBar("", "", std::to_string(scale));
    EXPECT_EQ(bar_.width, scale * kBar.width);
    EXPECT_EQ(hand_->CountPixels({kBar.x, kBar.y, 10 * scale, 10 * scale}, kBlue),
              100 * scale * scale);
    const int x = kBar.x + bar_.width - 10 * scale, y = kBar.y + 10 * scale;
    hand_->Drag(x, y, x + 40, y + 20);
    EXPECT_TRUE(WaitUntil([&] {
      const Geometry moved = hand_->Find(kBarTitle).rect;
      return moved.x == kBar.x + 40 && moved.y == kBar.y + 20;
    })) << "the bar did not follow the pointer";
    ExpectThePlaceSavedOnClose(*bar, 320, 240);  // the drag's end
  }
}

TEST_F(GnomeBarTest, TheBarStaysAboveOnEveryWorkspace) {
  auto bar = StartBar();
  EXPECT_TRUE(WaitUntil([&] {
    const auto barWindow = hand_->Find(kBarTitle);
    return barWindow.above && barWindow.sticky;
  }));
  // Windows that come later, where the shell puts them, stay below it.
  StartTarget("Target");
  StartTarget("Other");
  EXPECT_GT(hand_->CountPixels({bar_.x, bar_.y, 20, 20}, kBlue), 300);
  // The settings window is an ordinary one.
  ASSERT_TRUE(OpenSettings()) << "no settings window";
  EXPECT_FALSE(hand_->Find("Settings").above);
}

// The extension serves the bar alone: a call from any other program of the session is refused.
TEST_F(GnomeBarTest, ACallFromAnotherProgramIsRefused) {
  auto bar = StartBar();
  StartTarget("Target");
  ASSERT_TRUE(WaitUntil([&] { return hand_->Focused() == "Target"; }));
  for (const std::string call : {"Type \"[(97, true), (97, false)]\"", "Watch", "Activate 1 100",
                                 "KeepBar \"'Target'\" 0 0"}) {
    EXPECT_NE(hand_->CallBarExtension(call).find("AccessDenied"), std::string::npos) << call;
  }
  EXPECT_NE(hand_->CallBarExtension("Hello").find("(uint32 1,)"), std::string::npos);
  EXPECT_EQ(ReceivedBeforeMarker("Target"), Events{});
}

// Any program can name its window after the bar's application id; the extension serves only the
// bar it came with, so a copy running from elsewhere is refused and locks nobody out.
TEST_F(GnomeBarTest, AProgramThatPosesAsTheBarIsRefusedAndTheBarStillTypes) {
  const std::string impostor = folder_ + "/impostor";
  std::filesystem::create_directories(impostor);
  std::filesystem::copy_file(KAVO_EXECUTABLE, impostor + "/kavo");
  session_->GiveFolder(folder_);
  auto poser = session_->Start({impostor + "/kavo", "--home", impostor}, impostor,
                               {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"});
  EXPECT_TRUE(WaitUntil([&] {
    return poser->Errors().find("extension refused the bar") != std::string::npos;
  })) << poser->Errors();
  poser.reset();  // its window has the bar's title, which the hand finds the bar by
  auto bar = StartBar();
  ExpectEachDefaultShortcutTypedWhileTheTargetKeepsTheKeyboard();
}

// Without its extension the bar says how to turn it on, on standard error and in its strip,
// and keeps running.
TEST_F(GnomeBarTest, WithoutItsExtensionTheBarSaysHowToTurnItOn) {
  session_->Output("gnome-extensions disable kavo@kavo.org");
  ASSERT_TRUE(WaitUntil([&] {
    return hand_->CallBarExtension("Hello").find("ServiceUnknown") != std::string::npos;
  }));
  test::WriteBytes(folder_ + "/Kavo.ini", "[Form]\r\nWidth=340\r\n");
  // Data folders of the test's own: a copy of the extension that the machine has installed
  // (/usr/share/gnome-shell/extensions) is none of this test's business.
  std::filesystem::create_directories(folder_ + "/data");
  session_->GiveFolder(folder_);
  auto bar =
      session_->Start({KAVO_EXECUTABLE, "--home", folder_}, folder_,
                      {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0",
                       "XDG_DATA_DIRS=" + folder_ + "/data", "XDG_DATA_HOME=" + folder_ + "/data"});
  EXPECT_TRUE(WaitUntil([&] {
    return bar->Errors().find("gnome-extensions enable kavo@kavo.org") != std::string::npos;
  })) << bar->Errors();
  // The bar's home is not the shell's: it finds no extension installed, and names the build's.
  const std::string built =
      std::filesystem::path(KAVO_EXECUTABLE).parent_path().parent_path() / "gnome-shell";
  EXPECT_NE(bar->Errors().find("cp -r " + built + "/kavo@kavo.org"), std::string::npos)
      << bar->Errors();
  EXPECT_TRUE(WaitUntil([&] {
    const Geometry shown = hand_->Find(kBarTitle).rect;
    return shown.width > 0 && hand_->CountPixels(shown, kCoral) > 0;
  })) << "nothing said in the strip";
  EXPECT_EQ(bar->Wait(1s), -1) << "the bar did not keep running";
  bar.reset();
  session_->Output("gnome-extensions enable kavo@kavo.org");
  EXPECT_TRUE(WaitUntil(
      [&] { return hand_->CallBarExtension("Hello").find("(uint32 1,)") != std::string::npos; }));
}

}  // namespace
}  // namespace kavo::e2e
