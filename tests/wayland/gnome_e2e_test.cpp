// The bar on GNOME Shell (headless, Wayland only) through its shell extension: an ordinary
// window the extension keeps above, which takes the focus for a click, gives it to the target
// and types there, into Wayland programs of the test's own that record what they receive.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "gnome_hand.h"
#include "received_keys.h"
#include "scenarios.h"
#include "test_desktop.h"
#include "wayland_session.h"
#include "wayland_stage.h"

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

// One GNOME Shell, with the bar's extension and the tests' hand enabled before it starts.
class GnomeStage : public WaylandStage {
 public:
  static constexpr char kName[] = "Gnome";
  static std::string Unavailable() {
    return WaylandSession::Unavailable(WaylandSession::Compositor::GnomeShell);
  }
  GnomeStage()
      : WaylandStage(WaylandSession::Compositor::GnomeShell,
                     std::vector<std::string>{KAVO_GNOME_EXTENSION, GnomeHandExtension()}),
        hand_(session_) {}

  GnomeHand& hand() override { return hand_; }
  // The extension tells the bar the stroke's end (in every shell, 48 included, whose own key
  // repeat would keep an idle watch from ever firing).

  std::unique_ptr<Process> StartBar(const std::string& folder, const std::string& scale,
                                    Geometry& shows) override {
    constexpr Geometry kBar = kSettingsPlace;
    auto bar = session_.Start(
        {KAVO_EXECUTABLE, "--home", folder}, folder,
        {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0", "QT_SCALE_FACTOR=" + scale});
    EXPECT_TRUE(WaitUntil([&] {
      shows = hand_.Find("Form1").rect;
      return shows.x == kBar.x && shows.y == kBar.y &&
             hand_.CountPixels({shows.x, shows.y, 20, 20}, kBlueSquare) > 300;
    })) << "the bar did not show where its settings put it: "
        << shows.x << "," << shows.y << " " << bar->Errors();
    return bar;
  }

  void Screenshot(const std::string& path) override { hand_.Shot(path); }

 private:
  GnomeHand hand_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(EveryDesktop, Scenarios, testing::Types<GnomeStage>, StageNames);

// GNOME Shell's own: the layout's characters, the bar at any scale and on every workspace, and
// the extension that serves the bar alone.
class GnomeBarTest : public StageTest<GnomeStage> {
 protected:
  GnomeHand& gnome() { return stage().hand(); }
  WaylandSession& session() { return stage().session(); }
  static constexpr char kBarTitle[] = "Form1";
};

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

// Top and Left count screen pixels, whatever the toolkit's own scale factor; so does a drag of
// the green square, whose place is saved.
TEST_F(GnomeBarTest, TheBarStandsWhereItsSettingsPutItAndItsGreenSquareMovesIt) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("QT_SCALE_FACTOR=" + std::to_string(scale));
    auto bar = StartBar("", "", std::to_string(scale));
    EXPECT_EQ(bar_.width, scale * kBar.width);
    EXPECT_EQ(gnome().CountPixels({kBar.x, kBar.y, 10 * scale, 10 * scale}, kBlue),
              100 * scale * scale);
    const int x = kBar.x + bar_.width - 10 * scale, y = kBar.y + 10 * scale;
    gnome().Drag(x, y, x + 40, y + 20);
    EXPECT_TRUE(WaitUntil([&] {
      const Geometry moved = gnome().Find(kBarTitle).rect;
      return moved.x == kBar.x + 40 && moved.y == kBar.y + 20;
    })) << "the bar did not follow the pointer";
    ExpectThePlaceSavedOnClose(*bar, 320, 240);  // the drag's end
  }
}

TEST_F(GnomeBarTest, TheBarStaysAboveOnEveryWorkspace) {
  auto bar = StartBar();
  EXPECT_TRUE(WaitUntil([&] {
    const auto barWindow = gnome().Find(kBarTitle);
    return barWindow.above && barWindow.sticky;
  }));
  // Windows that come later, where the shell puts them, stay below it.
  StartTarget("Target");
  StartTarget("Other");
  EXPECT_GT(gnome().CountPixels({bar_.x, bar_.y, 20, 20}, kBlue), 300);
  // The settings window is an ordinary one.
  ASSERT_TRUE(OpenSettings()) << "no settings window";
  EXPECT_FALSE(gnome().Find("Settings").above);
}

// The extension serves the bar alone: a call from any other program of the session is refused.
TEST_F(GnomeBarTest, ACallFromAnotherProgramIsRefused) {
  auto bar = StartBar();
  StartTarget("Target");
  ASSERT_TRUE(WaitUntil([&] { return gnome().Focused() == "Target"; }));
  for (const std::string call : {"Type \"[(97, true), (97, false)]\"", "Watch", "Activate 1 100",
                                 "KeepBar \"'Target'\" 0 0", "WatchButtons true"}) {
    EXPECT_NE(gnome().CallBarExtension(call).find("AccessDenied"), std::string::npos) << call;
  }
  EXPECT_NE(gnome().CallBarExtension("Hello").find("(uint32 2,)"), std::string::npos);
  EXPECT_EQ(ReceivedBeforeMarker("Target"), Events{});
}

// Any program can name its window after the bar's application id; the extension serves only the
// bar it came with, so a copy running from elsewhere is refused and locks nobody out.
TEST_F(GnomeBarTest, AProgramThatPosesAsTheBarIsRefusedAndTheBarStillTypes) {
  const std::string impostor = folder_ + "/impostor";
  std::filesystem::create_directories(impostor);
  std::filesystem::copy_file(KAVO_EXECUTABLE, impostor + "/kavo");
  session().GiveFolder(folder_);
  auto poser = session().Start({impostor + "/kavo", "--home", impostor}, impostor,
                               {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"});
  EXPECT_TRUE(WaitUntil([&] {
    return poser->Errors().find("extension refused the bar") != std::string::npos;
  })) << poser->Errors();
  poser.reset();  // its window has the bar's title, which the hand finds the bar by
  auto bar = StartBar();
  ExpectTheDefaultShortcutsTypedWhileTheTargetKeepsTheKeyboard();
}

// The bar's toolkit asks the shell to activate the bar's window whenever the focus moves in it,
// which the shell grants a moment after a click, when the bar may have given the target the
// keyboard already: outside the user's own input the keyboard goes back where it was. A click
// on the bar gives it the keyboard as a click gives any window.
TEST_F(GnomeBarTest, TheBarsWindowTakesTheKeyboardFromTheUserAlone) {
  auto bar = StartBar();
  StartTarget("Target");
  gnome().Activate(kBarTitle);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(gnome().Focused(), "Target");
  gnome().Click(bar_.x + bar_.width / 2, bar_.y + 10);  // the strip
  EXPECT_TRUE(WaitUntil([&] { return gnome().Focused() == kBarTitle; })) << gnome().Focused();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(gnome().Focused(), kBarTitle);
}

// Without its extension the bar says how to turn it on, on standard error and in its strip,
// and keeps running.
TEST_F(GnomeBarTest, WithoutItsExtensionTheBarSaysHowToTurnItOn) {
  session().Output("gnome-extensions disable kavo@kavo.org");
  ASSERT_TRUE(WaitUntil([&] {
    return gnome().CallBarExtension("Hello").find("ServiceUnknown") != std::string::npos;
  }));
  test::WriteBytes(folder_ + "/Kavo.ini", "[Form]\r\nWidth=340\r\n");
  // Data folders of the test's own: a copy of the extension that the machine has installed
  // (/usr/share/gnome-shell/extensions) is none of this test's business.
  std::filesystem::create_directories(folder_ + "/data");
  session().GiveFolder(folder_);
  auto bar =
      session().Start({KAVO_EXECUTABLE, "--home", folder_}, folder_,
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
    const Geometry shown = gnome().Find(kBarTitle).rect;
    return shown.width > 0 && gnome().CountPixels(shown, kCoral) > 0;
  })) << "nothing said in the strip";
  EXPECT_EQ(bar->Wait(1s), -1) << "the bar did not keep running";
  bar.reset();
  session().Output("gnome-extensions enable kavo@kavo.org");
  EXPECT_TRUE(WaitUntil(
      [&] { return gnome().CallBarExtension("Hello").find("(uint32 2,)") != std::string::npos; }));
}

}  // namespace
}  // namespace kavo::e2e
