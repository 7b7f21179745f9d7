// The bar on GNOME Shell (headless, Wayland only) through its shell extension: an ordinary
// window the extension keeps above, which takes the focus for a click, gives it to the target
// and types there, into Wayland programs of the test's own that record what they receive.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "desktop.h"
#include "desktop_suite.h"
#include "gnome_hand.h"
#include "wayland_session.h"

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

constexpr char kCoral[] = "#FF7F50";
constexpr char kBlue[] = "#4169E1";
constexpr unsigned kKeysymA = 0x61;
constexpr char kBarTitle[] = "Form1";
// Where the tests' settings put the bar, and its size.
constexpr Geometry kBar = {200, 300, 340, 130};

bool Inside(const Geometry& area, int x, int y) {
  return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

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

  // The bar with this key file, once it shows at kBar, where its settings put it.
  std::unique_ptr<Process> StartBar(const std::string& keyFile = "",
                                    const std::string& moreSettings = "",
                                    const std::string& scale = "1") {
    if (!keyFile.empty()) test::WriteBytes(folder_ + "/KavoKey.txt", keyFile);
    test::WriteBytes(folder_ + "/Kavo.ini",
                     "[Form]\r\nTop=300\r\nLeft=200\r\nWidth=340\r\n" + moreSettings);
    session_->GiveFolder(folder_);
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

  // A key-recording window of this program, brought to the front once it is mapped (the shell
  // may keep a new window behind the one the user works in).
  void StartTarget(const std::string& title, const std::string& appId = "kavo.target") {
    targets_.push_back(session_->Start({KAVO_WAYLAND_KEY_TARGET, title, Log(title), appId}, folder_,
                                       {"QT_QPA_PLATFORM=wayland"}));
    EXPECT_TRUE(WaitUntil([&] {
      if (hand_->Find(title).title.empty()) return false;
      hand_->Activate(title);
      return hand_->Focused() == title;
    })) << "target "
        << title << " did not come to the front: " << targets_.back()->Errors();
  }
  // A click into the target makes it the bar's (the window in front at the start is passed
  // over until then); a point of it the bar does not cover.
  void Choose(const std::string& title) {
    const Geometry t = hand_->Find(title).rect;
    for (const int y : {t.y + t.height / 2, t.y + 60, t.y + t.height - 30}) {
      if (!Inside(bar_, t.x + t.width / 2, y)) {
        hand_->Click(t.x + t.width / 2, y);
        break;
      }
    }
    ASSERT_TRUE(WaitUntil([&] { return TitlePixels() > 0; })) << "no title in the strip";
  }

  // The middle of button i, laid out from the bar's top left corner.
  void ClickButton(int index) { hand_->Click(bar_.x + 25 + index * 52, bar_.y + 36); }
  int TitlePixels() {
    return hand_->CountPixels({bar_.x + 26, bar_.y, bar_.width - 52, 20}, kCoral);
  }

  Geometry bar_{};
};

TEST_F(GnomeBarTest, TypesEachDefaultShortcutIntoTheTargetWhichKeepsTheFocus) {
  auto bar = StartBar();
  StartTarget("Target");
  Choose("Target");
  Events expected;
  const char* keys[] = {"z", "x", "c", "v"};  // Undo, Cut, Copy, Past
  for (int i = 0; i < 4; ++i) {
    ClickButton(i);
    const Events chord = Chord("Control_L", keys[i]);
    expected.insert(expected.end(), chord.begin(), chord.end());
    ASSERT_EQ(AwaitReceived("Target", expected.size()), expected) << "button " << i;
    EXPECT_EQ(hand_->Focused(), "Target") << "the bar kept the focus";
  }
  // What the user types goes on to the target.
  hand_->TapKey(kKeysymA);
  expected.insert(expected.end(), {"press a", "release a"});
  EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
  hand_->Shot(folder_ + "/gnome.png");
  if (const char* docs = std::getenv("KAVO_SCREENSHOT_FOLDER")) {
    std::filesystem::copy_file(folder_ + "/gnome.png", std::string(docs) + "/bar-on-gnome.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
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
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Received("Target"), hash);
}

TEST_F(GnomeBarTest, AWindowActivatedAfterTheTargetWasTakenGetsNothing) {
  auto bar = StartBar();
  StartTarget("Target");
  Choose("Target");
  StartTarget("Other");
  ClickButton(0);
  EXPECT_EQ(AwaitReceived("Target", 4), Chord("Control_L", "z"));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Received("Other"), Events{});
  EXPECT_EQ(hand_->Focused(), "Target");
}

// Following, each window brought forward takes the next click's keys, with its program's set.
TEST_F(GnomeBarTest, FollowingEachWindowBroughtForwardTakesTheNextClick) {
  test::WriteBytes(folder_ + "/KavoKey.paint.txt", "Brush,B\r\n");
  auto bar = StartBar("Undo,Ctrl,Z\r\n", "[Target]\r\nFollow=1\r\n");
  StartTarget("Editor");
  Choose("Editor");
  StartTarget("Paint", "paint");
  std::this_thread::sleep_for(300ms);  // the set comes on the event loop's next turn
  ClickButton(0);
  EXPECT_EQ(AwaitReceived("Paint", 2), (Events{"press b", "release b"}));
  hand_->Activate("Editor");
  ASSERT_TRUE(WaitUntil([&] { return hand_->Focused() == "Editor"; }));
  std::this_thread::sleep_for(300ms);
  ClickButton(0);
  EXPECT_EQ(AwaitReceived("Editor", 4), Chord("Control_L", "z"));
  EXPECT_EQ(Received("Paint").size(), 2u);
}

TEST_F(GnomeBarTest, ALatchHoldsThroughAStrokeOnTheTargetAndClosingLetsGoOfAToggle) {
  auto bar = StartBar("Pan,Space,,,latch\r\nPick,Ctrl,,,toggle\r\n");
  StartTarget("Target");
  Choose("Target");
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

  ClickButton(1);  // Pick: Ctrl stays down until the bar closes.
  Events expected = pan;
  expected.push_back("press Control_L");
  ASSERT_EQ(AwaitReceived("Target", expected.size()), expected);
  bar->Signal(SIGTERM);
  EXPECT_EQ(bar->Wait(kPatience), 0) << bar->Errors();
  expected.push_back("release Control_L");
  EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
}

// A bar that dies with a key down leaves none down: the extension lets go of its keys.
TEST_F(GnomeBarTest, ABarThatDiesWithAToggledKeyLeavesNoKeyDown) {
  auto bar = StartBar("Pick,Ctrl,,,toggle\r\n");
  StartTarget("Target");
  Choose("Target");
  ClickButton(0);
  ASSERT_EQ(AwaitReceived("Target", 1), Events{"press Control_L"});
  bar->Signal(SIGKILL);
  EXPECT_EQ(AwaitReceived("Target", 2), (Events{"press Control_L", "release Control_L"}));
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
    bar->Signal(SIGTERM);
    EXPECT_EQ(bar->Wait(kPatience), 0) << bar->Errors();
    const std::string settings = test::ReadBytes(folder_ + "/Kavo.ini");
    EXPECT_NE(settings.find("Top=320"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Left=240"), std::string::npos) << settings;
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
  const auto settingsOpen = [&] { return !hand_->Find("Settings").title.empty(); };
  hand_->Click(bar_.x + 10, bar_.y + 10);
  std::this_thread::sleep_for(500ms);
  hand_->TapKey(0xff54);  // Down: Settings
  hand_->TapKey(0xff0d);  // Return
  ASSERT_TRUE(WaitUntil(settingsOpen)) << "no settings window";
  EXPECT_FALSE(hand_->Find("Settings").above);
}

// The extension serves the bar alone: a call from any other program of the session is refused.
TEST_F(GnomeBarTest, ACallFromAnotherProgramIsRefused) {
  auto bar = StartBar();
  StartTarget("Target");
  for (const std::string call : {"Type \"[(97, true), (97, false)]\"", "Watch", "Activate 1 100",
                                 "KeepBar \"'Target'\" 0 0"}) {
    EXPECT_NE(hand_->CallBarExtension(call).find("AccessDenied"), std::string::npos) << call;
  }
  EXPECT_NE(hand_->CallBarExtension("Hello").find("(uint32 1,)"), std::string::npos);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Received("Target"), Events{});
}

// Without its extension the bar says how to turn it on, on standard error and in its strip,
// and keeps running.
TEST_F(GnomeBarTest, WithoutItsExtensionTheBarSaysHowToTurnItOn) {
  session_->Output("gnome-extensions disable kavo@kavo.org");
  ASSERT_TRUE(WaitUntil([&] {
    return hand_->CallBarExtension("Hello").find("ServiceUnknown") != std::string::npos;
  }));
  test::WriteBytes(folder_ + "/Kavo.ini", "[Form]\r\nWidth=340\r\n");
  session_->GiveFolder(folder_);
  auto bar = session_->Start({KAVO_EXECUTABLE, "--home", folder_}, folder_,
                             {"LC_ALL=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"});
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
