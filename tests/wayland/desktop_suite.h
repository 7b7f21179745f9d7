#pragma once
// A suite of end-to-end tests of the bar on one headless desktop session: the session and the
// hand that drives it, started once for the suite; a settings folder of its own for each test;
// the target windows it started and what they received; and what the bar does alike on every
// desktop that offers it the same (KDE Plasma, GNOME Shell), written once.
//
// Hand is the desktop's hand and eyes: Click, Drag, TapKey, Find, Focused, Activate and
// CountPixels, and the codes of the few keys the tests type (kKeyA, kKeyDown, kKeyReturn).

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "received_keys.h"
#include "test_desktop.h"
#include "wayland_session.h"

namespace kavo::e2e {

template <typename Hand>
class DesktopSuite : public testing::Test {
 protected:
  static constexpr char kCoral[] = "#FF7F50";  // the target's title in the strip
  static constexpr char kBlue[] = "#4169E1";   // the menu's square, at the bar's top left
  static constexpr char kBarTitle[] = "Form1";
  // Where the tests' settings put the bar, and its size.
  static constexpr Geometry kBar = {200, 300, 340, 130};

  // Starts the session, unless the compositor is not here to start; start makes session_ and
  // hand_ and whatever else the suite needs of them.
  static void StartSession(WaylandSession::Compositor compositor,
                           const std::function<void()>& start) {
    unavailable_ = WaylandSession::Unavailable(compositor);
    if (unavailable_.empty()) problem_ = SetUpProblem(start);
  }
  static void TearDownTestSuite() {
    hand_.reset();
    session_.reset();
  }

  void SetUp() override {
    if (!unavailable_.empty()) GTEST_SKIP() << unavailable_;
    ASSERT_TRUE(problem_.empty()) << problem_;
    char pattern[] = "/tmp/kavo-desktop-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    session_->GiveFolder(folder_);
  }
  void TearDown() override {
    targets_.clear();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // Starts the bar on the desktop with the settings folder_ holds, and waits until it shows at
  // kBar; sets bar_ to where it shows.
  virtual std::unique_ptr<Process> LaunchBar(const std::string& scale) = 0;

  // The bar with this key file (the defaults when empty) at kBar, the toolkit's scale factor
  // this; moreSettings follow its place in Kavo.ini.
  std::unique_ptr<Process> StartBar(const std::string& keyFile = "",
                                    const std::string& moreSettings = "",
                                    const std::string& scale = "1") {
    if (!keyFile.empty()) test::WriteBytes(folder_ + "/KavoKey.txt", keyFile);
    test::WriteBytes(folder_ + "/Kavo.ini",
                     "[Form]\r\nTop=300\r\nLeft=200\r\nWidth=340\r\n" + moreSettings);
    session_->GiveFolder(folder_);
    return LaunchBar(scale);
  }

  // A key-recording window of this program, brought to the front once it is mapped, as a user
  // brings it (a desktop may keep a new window behind the one the user works in).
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
  // over until then); at a point of it the bar does not cover.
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
  // Settings, from the menu the blue square opens; true once its window shows.
  bool OpenSettings() {
    hand_->Click(bar_.x + 10, bar_.y + 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    hand_->TapKey(Hand::kKeyDown);
    hand_->TapKey(Hand::kKeyReturn);
    return WaitUntil([&] { return !hand_->Find("Settings").title.empty(); });
  }

  std::string Log(const std::string& title) const { return folder_ + "/" + title + ".log"; }
  // What the window received, its pointer buttons left out.
  Events Received(const std::string& title) const { return e2e::Received(Log(title)); }
  Events AwaitReceived(const std::string& title, std::size_t count) const {
    return e2e::AwaitReceived(Log(title), count);
  }
  // Types a marker key (A) into the window with the keyboard, title, and waits for it: whatever
  // the bar sent before has then arrived wherever it went, or never will. What title received
  // before the marker.
  Events ReceivedBeforeMarker(const std::string& title) const {
    hand_->TapKey(Hand::kKeyA);
    const Events marker = {"press a", "release a"};
    Events received;
    const bool came = WaitUntil([&] {
      received = Received(title);
      return received.size() >= marker.size() &&
             std::equal(marker.begin(), marker.end(), received.end() - 2);
    });
    EXPECT_TRUE(came) << "the marker key never reached " << title;
    if (came) received.resize(received.size() - marker.size());
    return received;
  }

  // Copies a screenshot into the folder KAVO_SCREENSHOT_FOLDER names, if it names one.
  static void KeepScreenshot(const std::string& shot, const std::string& name) {
    if (const char* docs = std::getenv("KAVO_SCREENSHOT_FOLDER")) {
      std::filesystem::copy_file(shot, std::string(docs) + "/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  // What every desktop's suite checks alike.

  // On a bar with the default keys: Undo, Cut, Copy and Past deliver their chords to the chosen
  // target, which keeps the keyboard: what the user types afterwards goes there too.
  void ExpectEachDefaultShortcutTypedWhileTheTargetKeepsTheKeyboard() {
    StartTarget("Target");
    Choose("Target");
    Events expected;
    const char* keys[] = {"z", "x", "c", "v"};  // Undo, Cut, Copy, Past
    for (int i = 0; i < 4; ++i) {
      ClickButton(i);
      const Events chord = Chord("Control_L", keys[i]);
      expected.insert(expected.end(), chord.begin(), chord.end());
      ASSERT_EQ(AwaitReceived("Target", expected.size()), expected) << "button " << i;
      EXPECT_EQ(hand_->Focused(), "Target") << "the bar kept the keyboard";
    }
    hand_->TapKey(Hand::kKeyA);
    expected.insert(expected.end(), {"press a", "release a"});
    EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
  }

  void ExpectAWindowActivatedAfterTheTargetWasTakenToGetNothing() {
    auto bar = StartBar();
    StartTarget("Target");
    Choose("Target");
    StartTarget("Other");
    ClickButton(0);
    EXPECT_EQ(AwaitReceived("Target", 4), Chord("Control_L", "z"));
    EXPECT_EQ(hand_->Focused(), "Target");
    EXPECT_EQ(ReceivedBeforeMarker("Target"), Chord("Control_L", "z"));
    EXPECT_EQ(Received("Other"), Events{});
  }

  // Following, each window brought forward takes the next click's keys, with its program's set.
  void ExpectEachWindowBroughtForwardToTakeTheNextClickWhenFollowing() {
    test::WriteBytes(folder_ + "/KavoKey.paint.txt", "Brush,B\r\n");
    auto bar = StartBar("Undo,Ctrl,Z\r\n", "[Target]\r\nFollow=1\r\n");
    StartTarget("Editor");
    Choose("Editor");
    StartTarget("Paint", "paint");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the set comes a turn later
    ClickButton(0);
    EXPECT_EQ(AwaitReceived("Paint", 2), (Events{"press b", "release b"}));
    hand_->Activate("Editor");
    ASSERT_TRUE(WaitUntil([&] { return hand_->Focused() == "Editor"; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ClickButton(0);
    EXPECT_EQ(AwaitReceived("Editor", 4), Chord("Control_L", "z"));
    EXPECT_EQ(Received("Paint").size(), 2u);
  }

  // Where the desktop repeats a held key within itself and takes the repeats for the user's
  // activity (KWin, GNOME Shell 48), the end of a stroke cannot be told: the latch on button 0
  // (Space) holds through the stroke and after it, until its button is clicked again. What the
  // target received by then.
  Events ExpectALatchHeldUntilItsButtonIsClickedAgain() {
    ClickButton(0);
    EXPECT_EQ(AwaitReceived("Target", 1), Events{"press space"});
    const Geometry t = hand_->Find("Target").rect;
    hand_->Drag(t.x + t.width / 2, t.y + 60, t.x + t.width / 2 + 100, t.y + 110);
    EXPECT_TRUE(WaitUntil([&] {
      return test::ReadBytes(Log("Target")).find("button release 1") != std::string::npos;
    })) << test::ReadBytes(Log("Target"));
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the stroke's end, were it told
    EXPECT_EQ(Received("Target"), Events{"press space"});
    ClickButton(0);
    const Events pan = {"press space", "release space"};
    EXPECT_EQ(AwaitReceived("Target", pan.size()), pan);
    return pan;
  }

  // With received so far in the target, a click on button 1 (a Ctrl toggle) holds Ctrl down
  // until the bar closes.
  // A bar killed with a toggled Ctrl down: the target sees Ctrl come up all the same.
  void ExpectNoKeyLeftDownByABarThatIsKilled() {
    auto bar = StartBar("Pick,Ctrl,,,toggle\r\n");
    StartTarget("Target");
    Choose("Target");
    ClickButton(0);
    ASSERT_EQ(AwaitReceived("Target", 1), Events{"press Control_L"});
    bar->Signal(SIGKILL);
    EXPECT_EQ(AwaitReceived("Target", 2), (Events{"press Control_L", "release Control_L"}));
  }

  void ExpectAToggledCtrlLetGoWhenTheBarCloses(Process& bar, Events received) {
    ClickButton(1);
    received.push_back("press Control_L");
    ASSERT_EQ(AwaitReceived("Target", received.size()), received);
    bar.Signal(SIGTERM);
    EXPECT_EQ(bar.Wait(kPatience), 0) << bar.Errors();
    received.push_back("release Control_L");
    EXPECT_EQ(AwaitReceived("Target", received.size()), received);
  }

  // Closes the bar, which saves this place in its settings.
  void ExpectThePlaceSavedOnClose(Process& bar, int top, int left) {
    bar.Signal(SIGTERM);
    EXPECT_EQ(bar.Wait(kPatience), 0) << bar.Errors();
    const std::string settings = test::ReadBytes(folder_ + "/Kavo.ini");
    EXPECT_NE(settings.find("Top=" + std::to_string(top) + "\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Left=" + std::to_string(left) + "\r\n"), std::string::npos)
        << settings;
  }

  static inline std::string unavailable_;
  static inline std::string problem_;  // the session did not start
  static inline std::unique_ptr<WaylandSession> session_;
  static inline std::unique_ptr<Hand> hand_;
  std::string folder_;
  Geometry bar_{};  // where the bar shows
  std::vector<std::unique_ptr<Process>> targets_;

 private:
  static bool Inside(const Geometry& area, int x, int y) {
    return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
  }
};

}  // namespace kavo::e2e
