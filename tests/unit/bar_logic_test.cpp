// The bar's logic without a screen: which window becomes the target, what the bar asks the
// desktop meanwhile, the keys a click sends and holds, the set in use for the target's program,
// how the title is drawn and what the title strip says.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "bar/bar_logic.h"
#include "bar/settings_writes.h"
#include "bar/strip_text.h"
#include "bar/target_tracker.h"
#include "bar/title_look.h"
#include "platform/fake/fake_desktop.h"
#include "test_support.h"

namespace kavo {
namespace {

using namespace std::chrono_literals;
using Target = TargetTracker::Target;

// One step of a desktop's life as the tracker sees it.
struct Step {
  // ReAcquireFrom: looking starts again with the settings window (9) in front; window is the
  // target until then, which the bar itself may still be bringing forward.
  // Gone: the target was destroyed, and window is in front.
  enum Kind { Start, StartAfterClose, ReAcquireFrom, Front, Press, BarClick, Gone } kind;
  platform::WindowHandle window = 0;  // the window in front, or pressed
  std::chrono::milliseconds at{0};    // time since the sequence began
  platform::WindowHandle taken = 0;   // the target this step acquires, 0 for none
};

TEST(TargetTracker, FollowsTheUsersChoiceThroughForegroundSequences) {
  // 1: the terminal the bar started from; 2, 3: programs; 4: untitled (a task bar); 5: the
  // file manager's desktop, titled; 9: the bar's own settings window.
  const std::map<platform::WindowHandle, std::u16string> titles = {
      {1, u"terminal"}, {2, u"Editor"}, {3, u"Paint"}, {5, u"Desktop"}, {9, u"Settings"}};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool following = false;
  };
  const Case cases[] = {
      {"the window in front at start is passed over for the next one",
       {{Step::Start, 1}, {Step::Front, 1}, {Step::Front, 2, 0ms, 2}}},
      {"untitled and own windows are never taken",
       {{Step::Start, 0},
        {Step::Front, 4},
        {Step::Front, 9},
        {Step::Front, 0},
        {Step::Front, 3, 0ms, 3}}},
      {"a click into the window already in front takes it",
       {{Step::Start, 1}, {Step::Front, 1}, {Step::Press, 1, 0ms, 1}}},
      {"a click into a window behind waits for it to come forward",
       {{Step::Start, 1}, {Step::Press, 2}, {Step::Front, 2, 0ms, 2}}},
      {"a click on the bar or the desktop takes nothing",
       {{Step::Start, 1}, {Step::Press, 9}, {Step::Press, 0}, {Step::Front, 1}}},
      {"a switch away and back, seen at once", {{Step::Start, 1}, {Step::Front, 2, 0ms, 2}}},
      {"a bar button clicked while looking takes the window in front",
       {{Step::Start, 1}, {Step::BarClick, 1, 0ms, 1}}},
      {"the old target that the bar brings back after ReAcquire is passed over",
       {{Step::ReAcquireFrom, 2}, {Step::Front, 2}, {Step::Front, 3, 0ms, 3}}},
      {"a click into the old target after ReAcquire takes it",
       {{Step::ReAcquireFrom, 2}, {Step::Front, 2}, {Step::Press, 2, 0ms, 2}}},
      {"back through the bar's own windows is not the user's choice",
       {{Step::Start, 1}, {Step::Front, 9}, {Step::Front, 1}, {Step::Front, 2, 0ms, 2}}},
      {"back through the task bar is",
       {{Step::Start, 1}, {Step::Front, 4}, {Step::Front, 1, 0ms, 1}}},
      {"after a close the window manager's choice is passed over",
       {{Step::StartAfterClose, 0},
        {Step::Front, 1, 100ms},
        {Step::Front, 1, 2000ms},
        {Step::Front, 2, 2100ms, 2}}},
      {"after a close the user's click still counts at once",
       {{Step::StartAfterClose, 0}, {Step::Front, 1, 100ms}, {Step::Press, 1, 200ms, 1}}},
      {"after a close a window that comes forward late is the user's",
       {{Step::StartAfterClose, 0}, {Step::Front, 0, 100ms}, {Step::Front, 3, 1500ms, 3}}},
      {"the desktop is never taken, not even clicked into",
       {{Step::Start, 1}, {Step::Front, 5}, {Step::Press, 5}, {Step::BarClick, 5}}},
      {"not following, the target stays until ReAcquire",
       {{Step::Start, 1}, {Step::Front, 2, 0ms, 2}, {Step::Front, 3}, {Step::BarClick, 3}}},
      {"following, each program's window that comes forward is taken in turn",
       {{Step::Start, 1},
        {Step::Front, 1},
        {Step::Front, 2, 0ms, 2},
        {Step::Front, 3, 0ms, 3},
        {Step::Front, 1, 0ms, 1},
        {Step::Front, 2, 0ms, 2}},
       true},
      {"following, the bar's own, untitled and desktop windows leave the target as it is",
       {{Step::Start, 1},
        {Step::Front, 2, 0ms, 2},
        {Step::Front, 9},
        {Step::Front, 4},
        {Step::Front, 5},
        {Step::Front, 0},
        {Step::Front, 2},
        {Step::Press, 2},
        {Step::Front, 3, 0ms, 3}},
       true},
      {"following, a bar click takes the window in front whose news is on its way",
       {{Step::Start, 1}, {Step::Front, 2, 0ms, 2}, {Step::BarClick, 3, 0ms, 3}},
       true},
      {"following, the window in front when the target is gone takes its place",
       {{Step::Start, 1}, {Step::Front, 2, 0ms, 2}, {Step::Gone, 3, 0ms, 3}},
       true},
      {"following, a target gone with nothing in front waits for the next",
       {{Step::Start, 1}, {Step::Front, 2, 0ms, 2}, {Step::Gone, 0}, {Step::Front, 3, 0ms, 3}},
       true},
      {"following, looking still starts by passing over the window in front",
       {{Step::Start, 1}, {Step::Front, 1}, {Step::ReAcquireFrom, 2}, {Step::Front, 2}},
       true},
  };
  for (const Case& c : cases) {
    platform::FakeDesktop input;
    input.titles = titles;
    input.desktopPanels = {5};
    TargetTracker tracker(input, [](platform::WindowHandle w) { return w == 9; });
    tracker.SetFollowing(c.following);
    const auto t0 = TargetTracker::Clock::now();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      std::optional<Target> taken;
      switch (s.kind) {
        case Step::Start:
          input.foreground = s.window;
          tracker.StartLooking();
          break;
        case Step::ReAcquireFrom:
          input.foreground = 9;
          tracker.StartLooking(s.window);
          break;
        case Step::StartAfterClose:
          input.foreground = s.window;
          tracker.StartLookingAfterClose(t0 + s.at);
          break;
        case Step::Front:
          input.foreground = s.window;
          taken = tracker.Check(t0 + s.at);
          break;
        case Step::Press:
          taken = tracker.PointerPressed(s.window);
          break;
        case Step::BarClick:
          input.foreground = s.window;
          taken = tracker.ButtonClicked(t0 + s.at);
          break;
        case Step::Gone:
          input.foreground = s.window;
          taken = tracker.TargetClosed(t0 + s.at);
          break;
      }
      EXPECT_EQ(taken ? taken->window : 0, s.taken) << c.name << ", step " << i;
      if (taken) {
        EXPECT_EQ(taken->title, titles.at(s.taken)) << c.name;
        EXPECT_FALSE(tracker.Looking()) << c.name;
      }
    }
  }
}

TEST(TargetTracker, TakesNothingOnceFound) {
  platform::FakeDesktop input;
  input.titles = {{2, u"Editor"}, {3, u"Paint"}};
  TargetTracker tracker(input, [](platform::WindowHandle) { return false; });
  input.foreground = 2;
  tracker.StartLooking();
  input.foreground = 3;
  ASSERT_TRUE(tracker.Check(TargetTracker::Clock::now()));
  input.foreground = 2;
  EXPECT_FALSE(tracker.Check(TargetTracker::Clock::now()));
  EXPECT_FALSE(tracker.PointerPressed(2));
  EXPECT_FALSE(tracker.ButtonClicked(TargetTracker::Clock::now()));
}

TEST(TitleLook, SmoothWhereEdgesShowAndTheTipFollowsThePointerOnlyOverACutOutWindow) {
  struct Case {
    bool composited, resizeMode, shown, smooth, follows;
  };
  const Case cases[] = {{false, false, true, false, true},
                        {false, false, false, false, false},
                        {true, false, true, true, false},
                        {false, true, true, true, false},
                        {true, true, true, true, false}};
  for (const Case& c : cases) {
    const TitleLook look = TitleLookFor(c.composited, c.resizeMode, c.shown);
    EXPECT_EQ(look.smooth, c.smooth) << c.composited << c.resizeMode << c.shown;
    EXPECT_EQ(look.tipFollowsPointer, c.follows) << c.composited << c.resizeMode << c.shown;
  }
}

TEST(StripTextTest, ARefusalShowsUntilKeysGoOrAnotherTargetComes) {
  StripText strip;
  strip.SetTitle(u"Editor");
  EXPECT_EQ(strip.Shown(), u"Editor");
  EXPECT_EQ(strip.Tip(u"KavoKey.editor.txt"), u"Editor \u2014 KavoKey.editor.txt");
  EXPECT_TRUE(strip.SetRefusal(u"No keys."));
  EXPECT_FALSE(strip.SetRefusal(u"No keys."));  // nothing new to show
  EXPECT_EQ(strip.Shown(), u"No keys.");
  EXPECT_EQ(strip.Tip(u""), u"Editor\nNo keys.");
  EXPECT_TRUE(strip.SetRefusal(u""));
  EXPECT_EQ(strip.Shown(), u"Editor");
  strip.SetRefusal(u"No keys.");
  strip.SetTitle(u"Paint");
  EXPECT_EQ(strip.Shown(), u"Paint");
  EXPECT_EQ(strip.Tip(u""), u"Paint");
}

// What the window is told, and what it knows: its own windows and whether the settings window
// is editing the list.
class RecordingView : public BarLogic::View {
 public:
  void ShowTitle() override { ++titles; }
  void ShowHeld(const void* h, bool stroke) override {
    holder = h;
    endsWithStroke = stroke;
  }
  void SetPolling(bool on) override { polling = on; }
  void ProgramLater() override { ++programLater; }
  void ProgramKnown(bool known) override { programKnown = known; }
  void KeysReplaced() override { ++replaced; }
  bool Editing() const override { return editing; }
  bool IsOwnWindow(platform::WindowHandle w) const override { return w == kOwn; }

  static constexpr platform::WindowHandle kOwn = 99;
  int titles = 0;
  const void* holder = nullptr;
  bool endsWithStroke = false;
  bool polling = false;
  int programLater = 0;
  bool programKnown = false;
  int replaced = 0;
  bool editing = false;
};

using platform::KeyStroke;
const KeyStroke kSpaceDown{KeyStroke::Kind::VirtualKey, 0x20, false};
const KeyStroke kSpaceUp{KeyStroke::Kind::VirtualKey, 0x20, true};

// A bar's logic over the fake desktop and a recording view, as the window holds it.
struct LogicRig {
  platform::FakeDesktop desktop;
  RecordingView view;
  platform::WindowHandle target = 0;
  std::unique_ptr<KeyList> keys;
  std::u16string keyFile;
  BarLogic logic{desktop, view, target, keys, keyFile};
};

// The held button says how its keys come up: with the next stroke, where the desktop tells its
// end, or with a click on it (a toggle always; a latch where the desktop keeps the end of the
// stroke from the bar).
TEST(BarLogicTest, TheHeldButtonSaysHowItsKeysComeUp) {
  const struct {
    const char16_t* line;
    bool told;
    bool endsWithStroke;
  } cases[] = {
      {u"Pan,Space,,,latch", true, true},
      {u"Pan,Space,,,latch", false, false},
      {u"Pick,Ctrl,,,toggle", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(test::U8(c.line) + (c.told ? ", told" : ", not told"));
    LogicRig rig;
    rig.desktop.titles = {{1, u"terminal"}, {2, u"Editor"}};
    rig.desktop.strokeEndTold = c.told;
    rig.desktop.foreground = 1;
    rig.logic.StartLooking();
    rig.desktop.foreground = 2;
    rig.logic.Check();
    ASSERT_EQ(rig.target, 2u);
    const int button = 0;
    rig.logic.Click(&button, c.line);
    EXPECT_EQ(rig.view.holder, &button);
    EXPECT_EQ(rig.view.endsWithStroke, c.endsWithStroke);
  }
}

// A settings file that cannot be written: a box the first time, the strip while it lasts, and
// tries again after a while, each wait twice the last up to its ceiling; news again once written.
TEST(SettingsWritesTest, AFailureIsToldWithABoxOnceAndTriedAgainLessAndLessOften) {
  SettingsWrites writes;
  EXPECT_TRUE(writes.TellWithBox());
  std::vector<int> waits;
  for (int i = 0; i < 7; ++i) {
    waits.push_back(writes.Failed());
    EXPECT_FALSE(writes.TellWithBox());
  }
  EXPECT_EQ(waits, (std::vector<int>{30000, 60000, 120000, 240000, 480000, 600000, 600000}));
  writes.Written();
  EXPECT_TRUE(writes.TellWithBox());
  EXPECT_EQ(writes.Failed(), 30000);
}

// One target after another: what the strip says, what the desktop watches, and keys held for
// one target come up before the next is taken or once the target is gone.
TEST(BarLogicTest, EachTargetGetsTheStripTheWatchAndNoKeysHeldForAnother) {
  platform::FakeDesktop desktop;
  desktop.titles = {{1, u"terminal"}, {2, u"Editor"}, {3, u"Paint"}, {RecordingView::kOwn, u"Own"}};
  RecordingView view;
  platform::WindowHandle target = 0;
  std::unique_ptr<KeyList> keys;
  std::u16string keyFile;
  {
    BarLogic logic(desktop, view, target, keys, keyFile);
    desktop.foreground = 1;
    logic.StartLooking();
    EXPECT_TRUE(view.polling);
    logic.Check();
    EXPECT_EQ(target, 0u);  // the window the bar started from is passed over

    desktop.foreground = 2;
    logic.Check();
    EXPECT_EQ(target, 2u);
    EXPECT_EQ(logic.Strip().Shown(), u"Editor");
    EXPECT_FALSE(view.polling);
    EXPECT_EQ(desktop.watched, 2u);
    EXPECT_EQ(view.programLater, 1);

    const int latch = 0;
    logic.Click(&latch, u"Pan,Space,,,latch");
    EXPECT_EQ(desktop.raised.back(), 2u);
    EXPECT_EQ(desktop.sent.back(), std::vector<KeyStroke>{kSpaceDown});
    EXPECT_EQ(view.holder, &latch);
    logic.PointerPressed(RecordingView::kOwn);  // a press on the bar is no stroke
    logic.PointerReleased();
    EXPECT_EQ(view.holder, &latch);

    // Following: the next window in front is the target, and the keys come up before.
    logic.FollowingChanged(true);
    desktop.foreground = 3;
    logic.Check();
    EXPECT_EQ(target, 3u);
    EXPECT_EQ(desktop.sent.back(), std::vector<KeyStroke>{kSpaceUp});
    EXPECT_EQ(view.holder, nullptr);

    logic.WindowTitleChanged(2);  // no longer the target's
    desktop.titles[3] = u"Paint *";
    logic.WindowTitleChanged(3);
    EXPECT_EQ(logic.Strip().Shown(), u"Paint *");

    // The target closed, with keys held: they come up and the strip forgets it.
    logic.Click(&latch, u"Pan,Space,,,latch");
    desktop.foreground = 0;
    logic.WindowDestroyed(3);
    EXPECT_EQ(target, 0u);
    EXPECT_EQ(desktop.sent.back(), std::vector<KeyStroke>{kSpaceUp});
    EXPECT_EQ(logic.Strip().Shown(), u"");
    EXPECT_FALSE(desktop.watchingPointer);

    // Refused keys say why in the strip until keys go again.
    desktop.foreground = 2;
    logic.Check();
    desktop.refusal = "No keys.";
    logic.Click(&latch, u"Undo,Ctrl,Z");
    EXPECT_EQ(logic.Strip().Shown(), u"No keys.");
    EXPECT_EQ(logic.TitleTip(), u"Editor\nNo keys.");
    desktop.refusal.clear();
    logic.Click(&latch, u"Undo,Ctrl,Z");
    EXPECT_EQ(logic.Strip().Shown(), u"Editor");
  }
  // An ended bar asks the desktop to watch nothing.
  EXPECT_EQ(desktop.watched, 0u);
  EXPECT_EQ(desktop.watchingActivity, platform::WindowTracking::Activity{});
}

// The target's program picks its set; while the settings window edits the list, a switch waits
// until the edits are done, and is then looked at again.
TEST(BarLogicTest, TheProgramsSetFollowsTheTargetButWaitsForEditsInProgress) {
  test::TempDir dir;
  test::WriteBytes(dir.Native("KavoKey.txt"), "Base,Ctrl,B\r\n");
  test::WriteBytes(dir.Native("KavoKey.paint.txt"), "Pan,Space\r\n");
  platform::FakeDesktop desktop;
  desktop.titles = {{2, u"Editor"}, {3, u"Paint"}, {4, u"Untitled"}};
  desktop.programs = {{2, u"Editor"}, {3, u"Paint"}};
  RecordingView view;
  platform::WindowHandle target = 0;
  std::unique_ptr<KeyList> keys;
  std::u16string keyFile;
  BarLogic logic(desktop, view, target, keys, keyFile);
  logic.Files().Start(dir.File(""));
  logic.SetFollowing(true);
  logic.StartLooking();
  const auto show = [&](platform::WindowHandle window) {
    desktop.foreground = window;
    logic.Check();
    logic.FollowProgram();  // as the window does once the handler is done
  };

  show(3);
  EXPECT_EQ(keyFile, dir.File("KavoKey.paint.txt"));
  EXPECT_EQ(keys->Lines(), std::vector<std::u16string>{u"Pan,Space"});
  EXPECT_EQ(view.replaced, 1);
  EXPECT_TRUE(view.programKnown);
  EXPECT_EQ(logic.TitleTip(), u"Paint \u2014 KavoKey.paint.txt");

  show(4);  // no program name: the base file, and no set to save
  EXPECT_EQ(keyFile, dir.File("KavoKey.txt"));
  EXPECT_FALSE(view.programKnown);
  EXPECT_EQ(view.replaced, 2);

  view.editing = true;
  keys->Add(u"Help,F1");
  show(3);
  EXPECT_EQ(keyFile, dir.File("KavoKey.txt"));  // the edit is not taken away
  EXPECT_EQ(view.replaced, 2);
  const int asked = view.programLater;
  view.editing = false;
  logic.EditsDone();  // the window closed
  EXPECT_EQ(view.programLater, asked + 1);
  logic.FollowProgram();
  EXPECT_EQ(keyFile, dir.File("KavoKey.paint.txt"));
  logic.EditsDone();  // nothing waits any more
  EXPECT_EQ(view.programLater, asked + 1);

  // Saving the program's set: an existing one is replaced only when the user says so.
  keys->Add(u"Zoom,Ctrl,Plus");
  std::vector<std::u16string> asked_about;
  for (const bool yes : {false, true}) {
    logic.SaveForProgram([&](const std::u16string& name) {
      asked_about.push_back(name);
      return yes;
    });
  }
  EXPECT_EQ(asked_about, (std::vector<std::u16string>{u"KavoKey.paint.txt", u"KavoKey.paint.txt"}));
  EXPECT_EQ(test::ReadBytes(dir.Native("KavoKey.paint.txt")), "Pan,Space\r\nZoom,Ctrl,Plus\r\n");
}

}  // namespace
}  // namespace kavo
