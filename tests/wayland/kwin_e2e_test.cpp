// The bar on KDE Plasma's compositor (headless KWin): a panel that never takes the keyboard,
// typing through KWin's fake input with the session's layout into Wayland programs of the
// test's own, which record what they receive.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "kwin_hand.h"
#include "needs.h"
#include "received_keys.h"
#include "scenarios.h"
#include "test_desktop.h"
#include "wayland_session.h"
#include "wayland_stage.h"

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

// One KWin, with the keyboard layout its settings name ("LayoutList=us").
class KWinStage : public WaylandStage {
 public:
  static constexpr char kName[] = "KWin";
  static std::string Unavailable() {
    return WaylandSession::Unavailable(WaylandSession::Compositor::KWin);
  }
  explicit KWinStage(const std::vector<std::string>& layout = {"LayoutList=us"})
      : WaylandStage(WaylandSession::Compositor::KWin, layout),
        hand_(session_, KAVO_KWIN_DRIVER),
        ownCopy_(session_.RuntimeFolder() + "/bin/kavo"),
        program_(ownCopy_) {
    // The bar runs from one place, which the session authorizes once; each test gives it a
    // settings folder of its own.
    std::filesystem::create_directories(session_.RuntimeFolder() + "/bin");
    std::filesystem::copy_file(KAVO_EXECUTABLE, ownCopy_);
    session_.GiveFolder(session_.RuntimeFolder() + "/bin");
    session_.Authorize(ownCopy_, "org_kde_plasma_window_management,org_kde_kwin_fake_input");
  }

  KWinHand& hand() override { return hand_; }
  // KWin repeats a held key within itself and takes the repeats for the user's activity.
  LatchEnd latchEnd() const override { return LatchEnd::WithItsButton; }

  // Started again while KWin has not read its desktop file yet (the bar then says so and would
  // reach no Wayland program). A panel, of the size its settings give it, where they put it.
  std::unique_ptr<Process> StartBar(const std::string& folder, const std::string& scale,
                                    Geometry& shows) override {
    constexpr Geometry kBar = kSettingsPlace;
    std::unique_ptr<Process> bar;
    const bool drawn = WaitUntil([&] {
      bar = session_.Start({program_, "--home", folder}, folder,
                           {"LC_ALL=C.UTF-8", "QT_SCALE_FACTOR=" + scale});
      const bool shown = WaitUntil(
          [&] {
            return !bar->Errors().empty() ||
                   hand_.CountPixels({kBar.x, kBar.y, 20, 20}, kBlueSquare) > 0;
          },
          20s);
      return shown && bar->Errors().empty();
    });
    EXPECT_TRUE(drawn) << "the bar did not appear where its settings put it: " << bar->Errors();
    shows = kBar;
    return bar;
  }

  void Screenshot(const std::string& path) override { hand_.Shot({0, 0, 1280, 800}, path); }

  // The program later bars start from; empty, the copy the session authorizes. The package
  // test names the installed one.
  void StartFrom(const std::string& program) { program_ = program.empty() ? ownCopy_ : program; }

 private:
  KWinHand hand_;
  const std::string ownCopy_;
  std::string program_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(EveryDesktop, Scenarios, testing::Types<KWinStage>, StageNames);

// KWin's own: a panel that never takes the keyboard, at its settings' place at any scale, its
// menu and settings window, the session's layout, and how KWin allows the bar.
class KWinUsTest : public StageTest<KWinStage> {
 protected:
  KWinHand& kwin() { return stage().hand(); }
  WaylandSession& session() { return stage().session(); }
};

// Top and Left count screen pixels, whatever the toolkit's own scale factor.
TEST_F(KWinUsTest, AtTheToolkitsScaleTwoTheBarStandsWhereItsSettingsPutIt) {
  auto bar = StartBar("", "", "2");
  EXPECT_EQ(kwin().CountPixels({kBar.x, kBar.y, 40, 40}, kBlue), 40 * 40);
}

// The menu opens on the bar and takes the keyboard while it is open; once it closes, the user's
// keys and the bar's go to the target again. The settings window is an ordinary window.
TEST_F(KWinUsTest, TheMenuGivesTheKeyboardBackAndTheSettingsWindowOpens) {
  auto bar = StartBar();
  StartTarget("Target");
  Choose("Target");
  kwin().Click(kBar.x + 10, kBar.y + 10);
  std::this_thread::sleep_for(500ms);
  kwin().Tap(Key::Escape);  // its release may reach the target, whose keyboard it is again
  Events expected = ReceivedBeforeMarker("Target");  // the user's key reaches the target again
  expected.insert(expected.end(), {"press a", "release a"});
  EXPECT_EQ(kwin().Focused(), "Target");

  ASSERT_TRUE(OpenSettings()) << "no settings window";
  expected = Received("Target");
  ClickButton(0);
  const Events undo = Chord("Control_L", "z");
  expected.insert(expected.end(), undo.begin(), undo.end());
  EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
}

// On a German layout the key marked Z is evdev's KEY_Y, and "-" lies where "/" does on a US one.
class KWinGermanTest : public StageTest<KWinStage> {
 protected:
  static void SetUpTestSuite() {
    StartStage(
        [] { return std::make_unique<KWinStage>(std::vector<std::string>{"LayoutList=de"}); });
  }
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
  if (!installed) KAVO_SKIP_OR_FAIL("needs the installed package (scripts/package-test.sh)");
  stage().StartFrom(installed);
  auto bar = StartBar();
  stage().StartFrom({});
  ExpectTheDefaultShortcutsTypedWhileTheTargetKeepsTheKeyboard();
  EXPECT_EQ(bar->Errors().find("X-KDE-Wayland-Interfaces"), std::string::npos) << bar->Errors();
}

// A copy that no desktop file names: KWin hides its window list and fake input from it, and the
// bar says how to allow them, on standard error and in its strip.
TEST_F(KWinUsTest, ACopyKWinDoesNotKnowSaysHowToAllowIt) {
  const std::string copy = folder_ + "/kavo";
  std::filesystem::copy_file(KAVO_EXECUTABLE, copy);
  test::WriteBytes(folder_ + "/Kavo.ini", "[Form]\r\nTop=300\r\nLeft=200\r\nWidth=340\r\n");
  session().GiveFolder(folder_);
  auto bar = session().Start({copy}, folder_, {"LC_ALL=C.UTF-8"});
  EXPECT_TRUE(WaitUntil([&] {
    return bar->Errors().find(
               "X-KDE-Wayland-Interfaces=org_kde_plasma_window_management,"
               "org_kde_kwin_fake_input") != std::string::npos;
  })) << bar->Errors();
  EXPECT_NE(bar->Errors().find("Exec=" + copy), std::string::npos) << bar->Errors();
  // An ordinary window then, which KWin places.
  EXPECT_TRUE(WaitUntil([&] {
    return kwin().CountPixels({0, 0, 1280, 800}, kCoral) > 0;
  })) << "nothing said in the strip";
  EXPECT_EQ(bar->Wait(1s), -1) << "the bar did not keep running";
}

}  // namespace
}  // namespace kavo::e2e
