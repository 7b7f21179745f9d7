// The bar on KDE Plasma's compositor (headless KWin): a panel that never takes the keyboard,
// typing through KWin's fake input with the session's layout into Wayland programs of the
// test's own, which record what they receive.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "desktop_suite.h"
#include "kwin_hand.h"
#include "test_desktop.h"
#include "wayland_session.h"

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

// One KWin for the suite, with the keyboard layout the suite names.
class KWinBarTest : public DesktopSuite<KWinHand> {
 protected:
  static void StartSession(const std::vector<std::string>& layout) {
    DesktopSuite::StartSession(WaylandSession::Compositor::KWin, [&] {
      session_ = std::make_unique<WaylandSession>(WaylandSession::Compositor::KWin, layout);
      hand_ = std::make_unique<KWinHand>(*session_, KAVO_KWIN_DRIVER);
      // The bar runs from one place, which the session authorizes once; each test gives it a
      // settings folder of its own.
      program_ = session_->RuntimeFolder() + "/bin/kavo";
      std::filesystem::create_directories(session_->RuntimeFolder() + "/bin");
      std::filesystem::copy_file(KAVO_EXECUTABLE, program_);
      session_->GiveFolder(session_->RuntimeFolder() + "/bin");
      session_->Authorize(program_, "org_kde_plasma_window_management,org_kde_kwin_fake_input");
    });
  }

  // Started again while KWin has not read its desktop file yet (the bar then says so and would
  // reach no Wayland program).
  std::unique_ptr<Process> LaunchBar(const std::string& scale) override {
    std::unique_ptr<Process> bar;
    const bool drawn = WaitUntil([&] {
      bar = session_->Start({program_, "--home", folder_}, folder_,
                            {"LC_ALL=C.UTF-8", "QT_SCALE_FACTOR=" + scale});
      const bool shown = WaitUntil(
          [&] {
            return !bar->Errors().empty() ||
                   hand_->CountPixels({kBar.x, kBar.y, 20, 20}, kBlue) > 0;
          },
          20s);
      return shown && bar->Errors().empty();
    });
    EXPECT_TRUE(drawn) << "the bar did not appear where its settings put it: " << bar->Errors();
    bar_ = kBar;  // a panel, of the size its settings give it
    return bar;
  }

  static inline std::string program_;
};

class KWinUsTest : public KWinBarTest {
 protected:
  static void SetUpTestSuite() { StartSession({"LayoutList=us"}); }
};

TEST_F(KWinUsTest, TypesEachDefaultShortcutAndTheTargetKeepsTheKeyboard) {
  auto bar = StartBar();
  ExpectEachDefaultShortcutTypedWhileTheTargetKeepsTheKeyboard();
  hand_->Shot({0, 0, 1280, 800}, folder_ + "/kwin.png");
  KeepScreenshot(folder_ + "/kwin.png", "bar-on-kwin.png");
}

TEST_F(KWinUsTest, AWindowActivatedAfterTheTargetWasTakenGetsNothing) {
  ExpectAWindowActivatedAfterTheTargetWasTakenToGetNothing();
}

// KWin repeats a held Space within itself and takes the repeats for the user's activity.
TEST_F(KWinUsTest, ALatchHoldsThroughAStrokeAndClosingLetsGoOfAToggle) {
  auto bar = StartBar("Pan,Space,,,latch\r\nPick,Ctrl,,,toggle\r\n");
  StartTarget("Target");
  Choose("Target");
  const Events pan = ExpectALatchHeldUntilItsButtonIsClickedAgain();
  ExpectAToggledCtrlLetGoWhenTheBarCloses(*bar, pan);  // Pick
}

TEST_F(KWinUsTest, TheBarStaysAboveWhereItsSettingsPutItAndItsGreenSquareMovesIt) {
  auto bar = StartBar();
  StartTarget("Target");
  // A window brought over the bar's place leaves the bar above it.
  EXPECT_GT(hand_->CountPixels({kBar.x, kBar.y, 20, 20}, kBlue), 300);
  const int x = kBar.x + kBar.width - 10, y = kBar.y + 10;
  hand_->Drag(x, y, x + 40, y + 20);
  EXPECT_TRUE(WaitUntil([&] {
    return hand_->CountPixels({kBar.x + 40, kBar.y + 20, 20, 20}, kBlue) > 300;
  })) << "the bar did not follow the pointer";
  ExpectThePlaceSavedOnClose(*bar, 320, 240);  // the drag's end
}

// Top and Left count screen pixels, whatever the toolkit's own scale factor.
TEST_F(KWinUsTest, AtTheToolkitsScaleTwoTheBarStandsWhereItsSettingsPutIt) {
  auto bar = StartBar("", "", "2");
  EXPECT_EQ(hand_->CountPixels({kBar.x, kBar.y, 40, 40}, kBlue), 40 * 40);
}

TEST_F(KWinUsTest, FollowingEachWindowBroughtForwardTakesTheNextClick) {
  ExpectEachWindowBroughtForwardToTakeTheNextClickWhenFollowing();
}

TEST_F(KWinUsTest, ABarThatIsKilledWithAToggledKeyLeavesNoKeyDown) {
  ExpectNoKeyLeftDownByABarThatIsKilled();
}

// The menu opens on the bar and takes the keyboard while it is open; once it closes, the user's
// keys and the bar's go to the target again. The settings window is an ordinary window.
TEST_F(KWinUsTest, TheMenuGivesTheKeyboardBackAndTheSettingsWindowOpens) {
  auto bar = StartBar();
  StartTarget("Target");
  Choose("Target");
  hand_->Click(kBar.x + 10, kBar.y + 10);
  std::this_thread::sleep_for(500ms);
  hand_->TapKey(1);  // Escape: its release may reach the target, whose keyboard it is again
  Events expected = ReceivedBeforeMarker("Target");  // the user's key reaches the target again
  expected.insert(expected.end(), {"press a", "release a"});
  EXPECT_EQ(hand_->Focused(), "Target");

  ASSERT_TRUE(OpenSettings()) << "no settings window";
  expected = Received("Target");
  ClickButton(0);
  const Events undo = Chord("Control_L", "z");
  expected.insert(expected.end(), undo.begin(), undo.end());
  EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
}

// On a German layout the key marked Z is evdev's KEY_Y, and "-" lies where "/" does on a US one.
class KWinGermanTest : public KWinBarTest {
 protected:
  static void SetUpTestSuite() { StartSession({"LayoutList=de"}); }
};

TEST_F(KWinGermanTest, ShortcutsAndCharactersTypeWhatTheyNameInTheSessionsLayout) {
  auto bar = StartBar("Undo,Ctrl,Z\r\nMinus,-\r\nHash,#\r\nKana,\xE3\x81\x82\r\n");
  StartTarget("Target");
  Choose("Target");
  ClickButton(0);
  Events expected = Chord("Control_L", "z");
  ASSERT_EQ(AwaitReceived("Target", expected.size()), expected);
  ClickButton(1);
  expected.insert(expected.end(), {"press minus", "release minus"});
  ASSERT_EQ(AwaitReceived("Target", expected.size()), expected);
  ClickButton(2);
  expected.insert(expected.end(), {"press numbersign", "release numbersign"});
  EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
  // No key of the layout types a kana: refused and said, never typed as another.
  ClickButton(3);
  EXPECT_TRUE(WaitUntil([&] { return bar->Errors().find("has no key for") != std::string::npos; }))
      << bar->Errors();
  EXPECT_EQ(ReceivedBeforeMarker("Target"), expected);
}

// The packaged bar, allowed as a Plasma session allows it: by the desktop entry the package
// installs (its Exec= path and X-KDE-Wayland-Interfaces=), which KWin finds through the
// session's applications menu; nothing of the test's. Run by the package test once the package
// is installed.
TEST_F(KWinUsTest, TheInstalledBarIsAllowedByThePackagesDesktopEntry) {
  const char* installed = std::getenv("KAVO_INSTALLED");
  if (!installed) GTEST_SKIP() << "needs the installed package (scripts/package-test.sh)";
  const std::string copy = program_;
  program_ = installed;
  auto bar = StartBar();
  program_ = copy;
  ExpectEachDefaultShortcutTypedWhileTheTargetKeepsTheKeyboard();
  EXPECT_EQ(bar->Errors().find("X-KDE-Wayland-Interfaces"), std::string::npos) << bar->Errors();
}

// A copy that no desktop file names: KWin hides its window list and fake input from it, and the
// bar says how to allow them, on standard error and in its strip.
TEST_F(KWinUsTest, ACopyKWinDoesNotKnowSaysHowToAllowIt) {
  const std::string copy = folder_ + "/kavo";
  std::filesystem::copy_file(KAVO_EXECUTABLE, copy);
  test::WriteBytes(folder_ + "/Kavo.ini", "[Form]\r\nTop=300\r\nLeft=200\r\nWidth=340\r\n");
  session_->GiveFolder(folder_);
  auto bar = session_->Start({copy}, folder_, {"LC_ALL=C.UTF-8"});
  EXPECT_TRUE(WaitUntil([&] {
    return bar->Errors().find(
               "X-KDE-Wayland-Interfaces=org_kde_plasma_window_management,"
               "org_kde_kwin_fake_input") != std::string::npos;
  })) << bar->Errors();
  EXPECT_NE(bar->Errors().find("Exec=" + copy), std::string::npos) << bar->Errors();
  // An ordinary window then, which KWin places.
  EXPECT_TRUE(WaitUntil([&] {
    return hand_->CountPixels({0, 0, 1280, 800}, kCoral) > 0;
  })) << "nothing said in the strip";
  EXPECT_EQ(bar->Wait(1s), -1) << "the bar did not keep running";
}

}  // namespace
}  // namespace kavo::e2e
