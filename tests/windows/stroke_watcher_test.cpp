// The stroke watcher: how the hook's buttons, a pen's reports and raw mouse input make one
// stroke; a pen's report read as its digitizer sends it; and the watcher's thread putting back a
// hook that Windows removed, through calls of the test's own.

#include "platform/win32/stroke_watcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/pen_reports.h"
#include "platform/win32/stroke_state.h"

namespace kavo::platform::win32 {
namespace {

using Change = StrokeState::Change;

TEST(StrokeState, OneStrokeFromEverySourceThatHearsIt) {
  // h+/h-: the hook's button down/up; p+/p-: the pen touches/lifts; r+/r-: raw mouse down/up;
  // q: raw input has been quiet for a moment. What the stroke did at each step: S started,
  // E ended, '.' nothing; and G where the hook is found gone.
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    std::string expected;
  };
  const Case cases[] = {
      {"a click", {"h+", "h-"}, "SE"},
      {"a second button within the stroke", {"h+", "h+", "h-", "h-"}, "S..E"},
      {"a release of a stroke begun before watching", {"h-"}, "E"},
      {"a pen in a program that takes pointer messages", {"p+", "p+", "p-"}, "S.E"},
      {"a pen whose mouse Windows makes too, lifted first", {"p+", "h+", "p-", "h-"}, "S..E"},
      {"a pen whose mouse Windows makes too, mouse up first", {"p+", "h+", "h-", "p-"}, "S..E"},
      {"the hook hears what raw input hears", {"r+", "h+", "r-", "h-", "q"}, ".S.E."},
      {"the hook is gone: a whole stroke heard by raw input alone", {"r+", "r-", "q"}, "..GE"},
      {"the hook went during the stroke", {"h+", "r+", "r-", "q"}, "S..GE"},
      {"the hook went with the button down", {"r+", "q"}, ".GS"},
      {"a pen stroke while the hook is gone", {"p+", "r+", "r-", "q", "p-"}, "S..G.E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StrokeState state;
    std::string told;
    const auto tell = [&told](Change change) {
      told += change == Change::Pressed ? "S" : change == Change::Released ? "E" : ".";
    };
    for (const std::string& step : c.steps) {
      const bool down = step.size() > 1 && step[1] == '+';
      if (step[0] == 'h') tell(state.HookButton(down));
      if (step[0] == 'p') tell(state.PenTip(down));
      if (step[0] == 'r') {
        state.RawButtons(down ? 1 : 0, down ? 0 : 1);
        told += ".";
      }
      if (step[0] == 'q') {
        const StrokeState::Check check = state.Quiet();
        if (check.hookGone) told += "G";
        tell(check.change);
      }
    }
    EXPECT_EQ(told, c.expected);
  }
}

// A pen's input report as pens on the screen send it (report 2): a byte of switches (bit 0 tip,
// 1 barrel, 2 invert, 3 eraser, 5 in range), then X, Y and pressure of two bytes each. The
// digitizer page's usages that are on, as HidP_GetUsages reads them with its descriptor.
long PenUsages(std::span<const std::uint8_t> report, std::vector<std::uint16_t>& on) {
  if (report.size() != 8) return static_cast<long>(0xC0110003);  // INVALID_REPORT_LENGTH
  if (report[0] != 2) return static_cast<long>(0xC011000A);      // INCOMPATIBLE_REPORT_ID
  const std::pair<int, std::uint16_t> bits[] = {
      {0, 0x42}, {1, 0x44}, {2, 0x3C}, {3, 0x45}, {5, 0x32}};
  for (const auto& [bit, usage] : bits) {
    if (report[1] & (1 << bit)) on.push_back(usage);
  }
  return 0x00110000;  // SUCCESS
}

TEST(PenReports, ThePensTouchAndLiftAsItsReportsSayThem) {
  using Bytes = std::vector<std::uint8_t>;
  const Bytes hovering = {2, 0x20, 0x10, 0x27, 0x88, 0x13, 0, 0};
  const Bytes touching = {2, 0x21, 0x11, 0x27, 0x89, 0x13, 0x00, 0x02};
  const Bytes barrel = {2, 0x23, 0x11, 0x27, 0x89, 0x13, 0x00, 0x02};
  const Bytes erasing = {2, 0x2C, 0x11, 0x27, 0x89, 0x13, 0x00, 0x02};
  const Bytes turnedOver = {2, 0x24, 0x11, 0x27, 0x89, 0x13, 0, 0};
  const Bytes otherCollection = {3, 0x01, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    std::vector<Bytes> reports;
    std::optional<bool> touches;
  };
  const Case cases[] = {
      {"in range, above the screen", {hovering}, false},
      {"the tip on the screen", {touching}, true},
      {"the tip down with the barrel button", {barrel}, true},
      {"the eraser end on the screen", {erasing}, true},
      {"turned over above the screen", {turnedOver}, false},
      {"the last of several reports counts", {touching, touching, hovering}, false},
      {"touched within one message", {hovering, touching}, true},
      {"another collection's report says nothing", {otherCollection}, std::nullopt},
      {"nor does it undo the pen's", {touching, otherCollection}, true},
      {"no reports", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes block;
    for (const Bytes& report : c.reports) block.insert(block.end(), report.begin(), report.end());
    EXPECT_EQ(PenTouches(block, 8, c.reports.size(), &PenUsages), c.touches);
  }
  // A message claiming more reports than it carries is read as far as it goes.
  EXPECT_EQ(PenTouches(touching, 8, 5, &PenUsages), true);
  EXPECT_EQ(PenTouches(touching, 0, 1, &PenUsages), std::nullopt);
  EXPECT_EQ(PenTouches(touching, 4, 2, &PenUsages), std::nullopt);  // wrong report length
}

// Calls of the test's own: a hook that never hears anything (Windows removed it), and raw input
// as the test posts it to the watcher's window.
class DeadHook {
 public:
  StrokeCalls Calls() {
    return StrokeCalls{
        [this](HOOKPROC) {
          ++installed;
          return reinterpret_cast<HHOOK>(installed.load());
        },
        [this](HHOOK) { ++removed; },
        [this](HWND window, bool on) {
          sink = on ? window : nullptr;
          return true;
        },
        [this](HRAWINPUT input) { return news.at(reinterpret_cast<std::uintptr_t>(input)); },
    };
  }
  // Posts raw input as Windows posts it while another program is in front.
  void Raw(std::uintptr_t report) {
    ASSERT_NE(sink.load(), nullptr);
    PostMessageW(sink, WM_INPUT, RIM_INPUTSINK, static_cast<LPARAM>(report));
  }

  std::atomic<int> installed = 0;
  std::atomic<int> removed = 0;
  std::atomic<HWND> sink = nullptr;
  const std::map<std::uintptr_t, RawNews> news = {
      {1, {1, 0, std::nullopt}},  // a button down
      {2, {0, 1, std::nullopt}},  // a button up
      {3, {0, 0, true}},          // the pen touches
      {4, {0, 0, false}},         // the pen lifts
  };
};

class Told : public StrokeWatcher::News {
 public:
  void StrokeStarted(HWND) override { told += "S"; }
  void StrokeEnded() override { told += "E"; }
  // Runs the thread's message loop until told this, or a while has passed.
  bool WaitFor(const std::string& expected) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (told != expected && std::chrono::steady_clock::now() < end) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      Sleep(5);
    }
    return told == expected;
  }
  std::string told;
};

TEST(StrokeWatcher, AHookWindowsRemovedIsPutBackAndTheStrokeStillEnds) {
  DeadHook hook;
  Told told;
  StrokeWatcher watcher(told, hook.Calls());
  watcher.Watch(true);
  ASSERT_EQ(hook.installed, 1);

  hook.Raw(1);
  hook.Raw(2);
  EXPECT_TRUE(told.WaitFor("E")) << told.told;
  EXPECT_EQ(hook.installed, 2);
  EXPECT_EQ(hook.removed, 1);

  // Each new watch puts in a hook anew; stopping takes it out and stops raw input.
  watcher.Watch(true);
  watcher.Watch(false);
  EXPECT_EQ(hook.sink, nullptr);
  EXPECT_EQ(hook.installed, 3);
  EXPECT_EQ(hook.removed, 3);
}

TEST(StrokeWatcher, APensStrokeEndsWhereNoMouseHookHearsIt) {
  DeadHook hook;
  Told told;
  {
    StrokeWatcher watcher(told, hook.Calls());
    watcher.Watch(true);
    hook.Raw(3);
    hook.Raw(3);
    hook.Raw(4);
    EXPECT_TRUE(told.WaitFor("SE")) << told.told;
  }
  // The watcher's end takes its hook with it.
  EXPECT_EQ(hook.installed, 1);
  EXPECT_EQ(hook.removed, 1);
}

}  // namespace
}  // namespace kavo::platform::win32
