// Key names people write by hand and keys held for a pen, on a real desktop: what the target
// window receives, and that no key is ever left down in the server.

#include <signal.h>

#include <thread>
#include <utility>

#include "e2e_fixture.h"

namespace kavo::e2e {
namespace {

using namespace std::chrono_literals;

using HeldKeysTest = DesktopTest;

// A bar wide enough for every button in one row.
const std::string kWideBar = "[Form]\r\nWidth=600\r\n";

// The events without the server's auto-repeat of a key held down (a release and a press of it
// in a row), which a key held by hand gets as well.
Events WithoutRepeats(const Events& events) {
  Events kept;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (i + 1 < events.size() && events[i].starts_with("release ") &&
        events[i + 1] == "press " + events[i].substr(8)) {
      ++i;
      continue;
    }
    kept.push_back(events[i]);
  }
  return kept;
}

TEST_F(HeldKeysTest, NamesWrittenByHandTypeTheKeysTheyName) {
  test::WriteBytes(folder_ + "/KavoKey.txt",
                   "Esc,Esc\r\nTab,tab\r\nSpace,Space\r\nUp,PageUp\r\nZed, Z\r\nUndo, Ctrl, Z\r\n");
  auto target = StartTarget("Target");
  auto bar = StartBar(kWideBar);
  for (int i = 0; i < 6; ++i) ClickAt(ButtonX(i), kButtonY);
  const Events expected = {"press Escape", "release Escape",   "press Tab",       "release Tab",
                           "press space",  "release space",    "press Prior",     "release Prior",
                           "press z",      "release z",        "press Control_L", "press z",
                           "release z",    "release Control_L"};
  EXPECT_EQ(AwaitReceived("Target", expected.size()), expected);
}

// A brush made bigger with "]" while the pen stays on the button: typed at once, then again and
// again, and not once more after the pen comes up.
TEST_F(HeldKeysTest, ARepeatingButtonTypesWhileThePenStaysOnIt) {
  test::WriteBytes(folder_ + "/KavoKey.txt", "Bigger,],,,repeat\r\n");
  auto target = StartTarget("Target");
  auto bar = StartBar();
  Sh("xdotool mousemove " + std::to_string(ButtonX(0)) + " " + std::to_string(kButtonY) +
     " mousedown 1");
  const Events tap = {"press bracketright", "release bracketright"};
  EXPECT_TRUE(WaitUntil([&] { return Received("Target").size() >= 3 * tap.size(); }))
      << testing::PrintToString(Received("Target"));
  Sh("xdotool mouseup 1");
  // Settled: the target has every tap the bar sent, and nothing comes after.
  std::size_t typed = 0;
  EXPECT_TRUE(WaitUntil([&] {
    const std::size_t now = Received("Target").size();
    std::this_thread::sleep_for(300ms);
    return std::exchange(typed, now) == now && Received("Target").size() == now;
  }));
  const Events received = Received("Target");
  ASSERT_EQ(received.size() % 2, 0u) << testing::PrintToString(received);
  for (std::size_t i = 0; i < received.size(); i += 2) {
    EXPECT_EQ(Events(received.begin() + i, received.begin() + i + 2), tap) << i;
  }
  EXPECT_TRUE(KeysDown().empty());
}

TEST_F(HeldKeysTest, ALatchHoldsThroughTheNextStrokeAndAToggleUntilItsSecondClick) {
  test::WriteBytes(folder_ + "/KavoKey.txt", "Pan,Space,,,latch\r\nPick,Ctrl,,,toggle\r\n");
  auto target = StartTarget("Target", 400, 300, "", {"buttons"});
  auto bar = StartBar(kWideBar);

  ClickAt(ButtonX(0), kButtonY);  // Pan: takes the target and holds Space
  AwaitReceived("Target", 1);
  // A stroke on the canvas: Space stays down through it and comes up once it ends.
  Sh("xdotool mousemove 500 380 mousedown 1 mousemove 560 420 mousemove 600 440 mouseup 1");
  const auto settled = [&](std::size_t count) {
    return WaitUntil([&] { return WithoutRepeats(Received("Target")).size() >= count; });
  };
  ASSERT_TRUE(settled(4)) << testing::PrintToString(Received("Target"));
  EXPECT_EQ(WithoutRepeats(Received("Target")),
            (Events{"press space", "button press 1", "button release 1", "release space"}));

  ClickAt(ButtonX(1), kButtonY);            // Pick: Ctrl down ...
  Sh("xdotool mousemove 500 380 click 1");  // ... through a stroke ...
  ClickAt(ButtonX(1), kButtonY);            // ... until the second click
  ASSERT_TRUE(settled(8)) << testing::PrintToString(Received("Target"));
  const Events received = WithoutRepeats(Received("Target"));
  EXPECT_EQ(Events(received.begin() + 4, received.end()),
            (Events{"press Control_L", "button press 1", "button release 1", "release Control_L"}));
  EXPECT_TRUE(KeysDown().empty());
}

TEST_F(HeldKeysTest, ClosingTheBarOrEndingTheSessionLetsGoOfHeldKeys) {
  test::WriteBytes(folder_ + "/KavoKey.txt", "Pick,Ctrl,Shift,,toggle\r\n");
  auto target = StartTarget("Target");
  for (const bool bySignal : {false, true}) {
    auto bar = StartBar(kWideBar);
    ClickAt(ButtonX(0), kButtonY);
    ASSERT_TRUE(WaitUntil([] { return KeysDown().size() == 2; })) << bySignal;
    if (bySignal) {
      bar->Signal(SIGTERM);
    } else {
      Sh("wmctrl -i -c " + bar_);
    }
    EXPECT_EQ(bar->Wait(kPatience), 0) << bar->Errors();
    EXPECT_EQ(KeysDown(), std::vector<std::string>{}) << (bySignal ? "SIGTERM" : "closed");
  }
}

// A bar that is killed cannot let go itself: its guardian does, and the user's next letter is a
// letter again, not a shortcut.
TEST_F(HeldKeysTest, KeysAKilledBarHeldComeUp) {
  test::WriteBytes(folder_ + "/KavoKey.txt", "Pick,Ctrl,,,latch\r\n");
  auto target = StartTarget("Target", 400, 300, "", {"modifiers"});
  auto bar = StartBar(kWideBar);
  ClickAt(ButtonX(0), kButtonY);
  ASSERT_TRUE(WaitUntil([] { return KeysDown() == std::vector<std::string>{"Control_L"}; }))
      << testing::PrintToString(KeysDown());
  bar->Signal(SIGKILL);
  bar->Wait(kPatience);
  ASSERT_TRUE(WaitUntil([] { return KeysDown().empty(); })) << testing::PrintToString(KeysDown());
  const std::size_t before = Received("Target").size();
  Sh("xdotool key a");
  const Events received = AwaitReceived("Target", before + 2);
  EXPECT_EQ(Events(received.end() - 2, received.end()), (Events{"press a", "release a"}));
}

}  // namespace
}  // namespace kavo::e2e
