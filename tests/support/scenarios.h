#pragma once
// What the bar does alike on every desktop, written once and run on each desktop the tests start:
// a fixture over a desktop's Stage (started once for a suite; each test gets a folder of its
// own, the targets it started and what they received) and the table of scenarios, a typed test
// suite each desktop's test program instantiates with its stages:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(EveryDesktop, Scenarios, testing::Types<SwayStage>, StageNames);
//
// A Stage type S is made by its default constructor, or by the factory a suite of the desktop's
// own extras passes to StartStage; S::Unavailable() says why none can start here ("" when one
// can): its tests are then skipped with that reason.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "needs.h"
#include "stage.h"

namespace kavo::e2e {

template <typename S>
class StageTest : public testing::Test {
 protected:
  static constexpr char kCoral[] = "#FF7F50";  // the target's title in the strip
  static constexpr const char* kBlue = kBlueSquare;
  static constexpr Geometry kBar = kSettingsPlace;

  static void StartStage(const std::function<std::unique_ptr<S>()>& make) {
    unavailable_ = S::Unavailable();
    if (unavailable_.empty()) problem_ = SetUpProblem([&] { stage_ = make(); });
  }
  static void SetUpTestSuite() {
    StartStage([] { return std::make_unique<S>(); });
  }
  static void TearDownTestSuite() { stage_.reset(); }

  void SetUp() override {
    if (!unavailable_.empty()) KAVO_SKIP_OR_FAIL(unavailable_);
    ASSERT_TRUE(problem_.empty()) << problem_;
    char pattern[] = "/tmp/kavo-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    stage_->Give(folder_);
  }
  void TearDown() override {
    targets_.clear();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }

  S& stage() { return *stage_; }
  Hand& hand() { return stage_->hand(); }

  // The bar with this key file (the defaults when empty) at kBar, the toolkit's scale factor
  // this; moreSettings follow its place in Kavo.ini. bar_ is where it shows.
  std::unique_ptr<Process> StartBar(const std::string& keyFile = "",
                                    const std::string& moreSettings = "",
                                    const std::string& scale = "1") {
    if (!keyFile.empty()) test::WriteBytes(folder_ + "/KavoKey.txt", keyFile);
    test::WriteBytes(folder_ + "/Kavo.ini",
                     "[Form]\r\nTop=300\r\nLeft=200\r\nWidth=340\r\n" + moreSettings);
    stage_->Give(folder_);
    return stage_->StartBar(folder_, scale, bar_);
  }

  // A recording window of this program ("" for the tests' own), brought to the front once it
  // shows, as a user brings it (a desktop may keep a new window behind the one in front).
  void StartTarget(const std::string& title, const std::string& program = "") {
    targets_.push_back(stage_->StartTarget(folder_, title, Log(title), program));
    EXPECT_TRUE(WaitUntil([&] {
      if (hand().Bounds(title).width == 0) return false;
      if (hand().Focused() == title) return true;
      hand().Activate(title);
      return hand().Focused() == title;
    })) << "target "
        << title << " did not come to the front: " << targets_.back()->Errors();
  }
  // A point of the window that the bar does not cover, with room for a stroke of 100 by 50
  // right and down of it.
  std::pair<int, int> FreePoint(const std::string& title) {
    const Geometry t = hand().Bounds(title);
    const int x = t.x + t.width / 2;
    for (const int y : {t.y + 60, t.y + t.height / 2, t.y + t.height - 60}) {
      if (!Inside(bar_, x, y) && !Inside(bar_, x + 100, y + 50)) return {x, y};
    }
    ADD_FAILURE() << "the bar covers " << title;
    return {x, t.y + 60};
  }
  // Brings the window forward as a user does: in front, and a click into it (how the bar takes
  // the window that was in front at its start, passed over until then).
  // Once the window has recorded the click.
  void BringForward(const std::string& title) {
    hand().Activate(title);
    EXPECT_TRUE(WaitUntil([&] { return hand().Focused() == title; })) << hand().Focused();
    const auto clicks = [&] { return std::ranges::count(Recorded(title), "button release 1"); };
    const auto before = clicks();
    const auto [x, y] = FreePoint(title);
    hand().Click(x, y);
    EXPECT_TRUE(WaitUntil([&] { return clicks() > before; })) << title << " got no click";
  }
  // The target taken: its title shows in the strip.
  void Choose(const std::string& title) {
    BringForward(title);
    ASSERT_TRUE(WaitUntil([&] { return TitlePixels() > 0; })) << "no title in the strip";
  }

  // The middle of button i, laid out from the bar's top left corner.
  void ClickButton(int index) { hand().Click(bar_.x + 25 + index * 52, bar_.y + 36); }
  int TitlePixels() {
    return hand().CountPixels({bar_.x + 26, bar_.y, bar_.width - 52, 20}, kCoral);
  }
  int BluePixels(int x, int y) { return hand().CountPixels({x, y, 20, 20}, kBlue); }

  std::string Log(const std::string& title) const { return folder_ + "/" + title + ".log"; }
  // What the window received from the from-th event on, its pointer buttons included.
  Events Recorded(const std::string& title, std::size_t from = 0) const {
    const Events all = stage_->Read(Log(title));
    return Events(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
  }
  // What the window received, its pointer buttons left out.
  Events Received(const std::string& title) const {
    Events keys = stage_->Read(Log(title));
    std::erase_if(keys, [](const std::string& e) { return e.starts_with("button "); });
    return keys;
  }
  Events AwaitReceived(const std::string& title, std::size_t count) const {
    WaitUntil([&] { return Received(title).size() >= count; });
    return Received(title);
  }
  // Types a marker key (A) into the window with the keyboard, title, and waits for it: whatever
  // the bar sent before has then arrived wherever it went, or never will. What title received
  // before the marker.
  Events ReceivedBeforeMarker(const std::string& title) {
    hand().Tap(Key::A);
    const Events marker = {"press a", "release a"};
    Events received;
    const bool came = WaitUntil([&] {
      received = Received(title);
      return received.size() >= marker.size() &&
             std::equal(marker.begin(), marker.end(), received.end() - 2);
    });
    EXPECT_TRUE(came) << "the marker key never reached " << title << ": "
                      << testing::PrintToString(received);
    if (came) received.resize(received.size() - marker.size());
    return received;
  }

  // Copies a screenshot of the desktop into the folder KAVO_SCREENSHOT_FOLDER names, if it
  // names one, as name.
  void KeepScreenshot(const std::string& name) {
    const char* docs = std::getenv("KAVO_SCREENSHOT_FOLDER");
    if (!docs) return;
    const std::string shot = folder_ + "/shot.png";
    stage_->Screenshot(shot);
    if (std::filesystem::exists(shot)) {
      std::filesystem::copy_file(shot, std::string(docs) + "/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }

  // Steps more than one desktop's tests take.

  // With the bar started: a target chosen, and each of the default buttons (Undo, Cut, Copy,
  // Past) delivers its chord there while the target keeps the keyboard: what the user types
  // afterwards goes there too.
  void ExpectTheDefaultShortcutsTypedWhileTheTargetKeepsTheKeyboard() {
    StartTarget("Target");
    Choose("Target");
    Events expected;
    const char* keys[] = {"z", "x", "c", "v"};
    for (int i = 0; i < 4; ++i) {
      ClickButton(i);
      const Events chord = Chord("Control_L", keys[i]);
      expected.insert(expected.end(), chord.begin(), chord.end());
      ASSERT_EQ(AwaitReceived("Target", expected.size()), expected) << "button " << i;
      EXPECT_EQ(hand().Focused(), "Target") << "the bar kept the keyboard";
    }
    hand().Tap(Key::A);
    expected.insert(expected.end(), {"press a", "release a"});
    EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
  }

  // Closes the bar, which saves this place in its settings.
  void ExpectThePlaceSavedOnClose(Process& bar, int top, int left) {
    EXPECT_EQ(stage_->Close(bar), 0) << bar.Errors();
    const std::string settings = test::ReadBytes(folder_ + "/Kavo.ini");
    EXPECT_NE(settings.find("Top=" + std::to_string(top) + "\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("Left=" + std::to_string(left) + "\r\n"), std::string::npos)
        << settings;
  }

  // Settings, from the menu the blue square opens; true once its window shows.
  bool OpenSettings() {
    hand().Click(bar_.x + 10, bar_.y + 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    hand().Tap(Key::Down);
    hand().Tap(Key::Return);
    return WaitUntil([&] { return hand().Bounds("Settings").width > 0; });
  }

  static inline std::string unavailable_;
  static inline std::string problem_;  // the stage did not start
  static inline std::unique_ptr<S> stage_;
  std::string folder_;
  Geometry bar_{};  // where the bar shows
  std::vector<std::unique_ptr<Process>> targets_;

 private:
  static bool Inside(const Geometry& area, int x, int y) {
    return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
  }
};

// Test names say the desktop: EveryDesktop/Scenarios/Sway.<scenario>.
struct StageNames {
  template <typename S>
  static std::string GetName(int) {
    return S::kName;
  }
};

template <typename S>
class Scenarios : public StageTest<S> {};
TYPED_TEST_SUITE_P(Scenarios);

// On a bar with the default keys: Undo, Cut, Copy and Past deliver their chords to the chosen
// target, which keeps the keyboard: what the user types afterwards goes there too.
TYPED_TEST_P(Scenarios, TheDefaultShortcutsReachTheTargetWhichKeepsTheKeyboard) {
  auto bar = this->StartBar();
  this->ExpectTheDefaultShortcutsTypedWhileTheTargetKeepsTheKeyboard();
  std::string name = TypeParam::kName;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  this->KeepScreenshot("bar-on-" + name + ".png");
}

// The keys go to the target taken, which comes to the front again, never to a window the user
// brought forward after it.
TYPED_TEST_P(Scenarios, AWindowActivatedAfterTheTargetWasTakenGetsNothing) {
  auto bar = this->StartBar();
  this->StartTarget("Target");
  this->Choose("Target");
  this->StartTarget("Other");
  this->ClickButton(0);
  const Events undo = Chord("Control_L", "z");
  EXPECT_EQ(this->AwaitReceived("Target", 4), undo);
  if (this->stage().TargetKeepsTheFront()) {
    EXPECT_TRUE(WaitUntil([&] { return this->hand().Focused() == "Target"; }))
        << this->hand().Focused();
    EXPECT_EQ(this->ReceivedBeforeMarker("Target"), undo);
  } else {
    // The bar's next keys are the marker: they go where the first went.
    this->ClickButton(0);
    Events twice = undo;
    twice.insert(twice.end(), undo.begin(), undo.end());
    EXPECT_EQ(this->AwaitReceived("Target", twice.size()), twice);
  }
  EXPECT_EQ(this->Received("Other"), Events{});
}

// Following, each window the user brings forward takes the next click's keys, with its
// program's own set.
TYPED_TEST_P(Scenarios, FollowingEachWindowBroughtForwardTakesTheNextClickWithItsProgramsSet) {
  test::WriteBytes(this->folder_ + "/KavoKey.paint.txt", "Brush,B\r\n");
  auto bar = this->StartBar("Undo,Ctrl,Z\r\n", "[Target]\r\nFollow=1\r\n");
  this->StartTarget("Editor");
  this->Choose("Editor");
  const int editorTitle = this->TitlePixels();
  this->ClickButton(0);
  Events editor = Chord("Control_L", "z");
  ASSERT_EQ(this->AwaitReceived("Editor", editor.size()), editor);

  this->StartTarget("Paint", "paint");
  this->BringForward("Paint");
  ASSERT_TRUE(WaitUntil([&] { return this->TitlePixels() != editorTitle; }))
      << "the strip did not show the window brought forward";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the set comes a turn later
  this->ClickButton(0);                                         // the paint set's Brush
  EXPECT_EQ(this->AwaitReceived("Paint", 2), (Events{"press b", "release b"}));

  this->BringForward("Editor");
  ASSERT_TRUE(WaitUntil([&] { return this->TitlePixels() == editorTitle; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  this->ClickButton(0);
  const Events undo = Chord("Control_L", "z");
  editor.insert(editor.end(), undo.begin(), undo.end());
  EXPECT_EQ(this->AwaitReceived("Editor", editor.size()), editor);
  EXPECT_EQ(this->ReceivedBeforeMarker("Editor"), editor);
  EXPECT_EQ(this->Received("Paint"), (Events{"press b", "release b"}));
}

// A latch (button 0, Space) holds while the user takes a moment and through a stroke on the
// target, and lets go when the desktop's rule says (Stage::LatchEnd); a toggle (button 1, Ctrl)
// holds until the bar closes, which lets go of it.
TYPED_TEST_P(Scenarios, ALatchHoldsThroughAStrokeAndClosingTheBarLetsGoOfAToggle) {
  auto bar = this->StartBar("Pan,Space,,,latch\r\nPick,Ctrl,,,toggle\r\n");
  this->StartTarget("Target");
  this->Choose("Target");
  const std::size_t clicks = this->Recorded("Target").size();  // the click that chose it
  const auto since = [&] { return this->Recorded("Target", clicks); };
  this->ClickButton(0);
  ASSERT_EQ(this->AwaitReceived("Target", 1), Events{"press space"});
  std::this_thread::sleep_for(std::chrono::seconds(1));  // a moment before the stroke
  ASSERT_EQ(since(), Events{"press space"}) << "let go before the stroke";
  const auto [x, y] = this->FreePoint("Target");
  this->hand().Drag(x, y, x + 100, y + 50);
  const Events stroke = {"press space", "button press 1", "button release 1"};
  EXPECT_TRUE(WaitUntil([&] { return since().size() >= stroke.size(); }));
  if (this->stage().latchEnd() == Stage::LatchEnd::WithItsButton) {
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the stroke's end, were it told
    EXPECT_EQ(since(), stroke);
    this->ClickButton(0);
  }
  Events pan = stroke;
  pan.push_back("release space");
  EXPECT_TRUE(WaitUntil([&] { return since().size() >= pan.size(); }));
  ASSERT_EQ(since(), pan);

  this->ClickButton(1);  // Pick
  Events expected = {"press space", "release space", "press Control_L"};
  ASSERT_EQ(this->AwaitReceived("Target", expected.size()), expected);
  EXPECT_EQ(this->stage().Close(*bar), 0) << bar->Errors();
  expected.push_back("release Control_L");
  EXPECT_EQ(this->AwaitReceived("Target", expected.size()), expected);
}

// A bar killed with a toggled Ctrl down leaves it down nowhere: the target sees it come up, and
// the user's next letter is a letter, not a shortcut.
TYPED_TEST_P(Scenarios, ABarThatIsKilledWithAToggledKeyLeavesNoKeyDown) {
  auto bar = this->StartBar("Pick,Ctrl,,,toggle\r\n");
  this->StartTarget("Target");
  this->Choose("Target");
  this->ClickButton(0);
  ASSERT_EQ(this->AwaitReceived("Target", 1), Events{"press Control_L"}) << bar->Errors();
  bar->Signal(SIGKILL);
  EXPECT_EQ(this->AwaitReceived("Target", 2), (Events{"press Control_L", "release Control_L"}));
  EXPECT_EQ(this->ReceivedBeforeMarker("Target"), (Events{"press Control_L", "release Control_L"}));
}

// The bar stays above a window that comes later; the green square moves it by the pointer's way,
// and closing saves where it stands, where the place is the bar's.
TYPED_TEST_P(Scenarios, TheGreenSquareMovesTheBarAndClosingSavesItsPlace) {
  auto bar = this->StartBar();
  this->StartTarget("Target");
  const Geometry before = this->bar_;
  EXPECT_GT(this->BluePixels(before.x, before.y), 300) << "below a window that came later";
  const int x = before.x + before.width - 10, y = before.y + 10;
  this->hand().Drag(x, y, x + 40, y + 20);
  Geometry after;
  if (this->stage().placement() == Stage::Placement::TheBars) {
    EXPECT_EQ(before, this->kBar) << "not where its settings put it";
    EXPECT_TRUE(WaitUntil([&] { return this->BluePixels(before.x + 40, before.y + 20) > 300; }))
        << "the bar did not follow the pointer";
    after = {before.x + 40, before.y + 20, 0, 0};
  } else {
    // Floating at its own size; the compositor moves it from where the pointer was when the
    // bar asked it to: on a busy machine a little of the drag may be over by then.
    EXPECT_EQ(before.width, this->kBar.width);
    EXPECT_EQ(before.height, this->kBar.height);
    EXPECT_TRUE(WaitUntil([&] {
      const Geometry g = this->hand().Bounds("Form1");
      return g.x > before.x && g.y > before.y && g.x <= before.x + 40 && g.y <= before.y + 20 &&
             (g.x - before.x) == 2 * (g.y - before.y);
    })) << "the bar did not follow the pointer";
    after = this->kBar;  // the compositor's place is not the bar's to store
  }
  this->ExpectThePlaceSavedOnClose(*bar, after.y, after.x);
}

REGISTER_TYPED_TEST_SUITE_P(Scenarios, TheDefaultShortcutsReachTheTargetWhichKeepsTheKeyboard,
                            AWindowActivatedAfterTheTargetWasTakenGetsNothing,
                            FollowingEachWindowBroughtForwardTakesTheNextClickWithItsProgramsSet,
                            ALatchHoldsThroughAStrokeAndClosingTheBarLetsGoOfAToggle,
                            ABarThatIsKilledWithAToggledKeyLeavesNoKeyDown,
                            TheGreenSquareMovesTheBarAndClosingSavesItsPlace);

}  // namespace kavo::e2e
