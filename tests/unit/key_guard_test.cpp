// The guardian that lets go of the keys a bar left down as it ended, through a channel of the
// test's own: what the bar tells it, and what it lets go of once the channel ends.

#include "platform/key_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kavo {
namespace {

using platform::ChannelKeyGuard;
using platform::GuardChannel;

// Keeps what the bar wrote; breaks at the write given.
class RecordedChannel final : public GuardChannel {
 public:
  RecordedChannel(std::string& written, int& writes, int breaksAt)
      : written_(written), writes_(writes), breaksAt_(breaksAt) {}
  bool Write(std::string_view bytes) override {
    if (++writes_ == breaksAt_) return false;
    written_ += bytes;
    return true;
  }
  std::string Failure() const override { return "the guardian is gone"; }

 private:
  std::string& written_;
  int& writes_;
  int breaksAt_;
};

TEST(KeyGuard, TheBarTellsEachChangeAndGoesOnWithoutAGuardianThatCannotBeReached) {
  for (const int breaksAt : {0, 2}) {
    std::string written;
    int writes = 0;
    ChannelKeyGuard guard;
    guard.Connect(std::make_unique<RecordedChannel>(written, writes, breaksAt));
    testing::internal::CaptureStderr();
    guard.Watch("x11", ":0");
    guard.Pressing({17, 90});
    guard.Released({90, 17});
    guard.Pressing({32});
    const std::string told = testing::internal::GetCapturedStderr();
    if (breaksAt == 0) {
      EXPECT_EQ(written, "W x11 :0\n+17 90 \n-90 17 \n+32 \n");
      EXPECT_EQ(told, "");
    } else {
      EXPECT_EQ(written, "W x11 :0\n");
      EXPECT_EQ(writes, 2) << "wrote again to a channel that broke";
      EXPECT_NE(told.find("the guardian is gone"), std::string::npos) << told;
    }
  }
}

struct Released {
  std::string desktop, address;
  std::vector<std::uint32_t> codes;
};
Released released;
void Record(std::string_view desktop, std::string_view address,
            const std::vector<std::uint32_t>& codes) {
  released = {std::string(desktop), std::string(address), codes};
}

// The channel's bytes come as they come: lines split anywhere, and a bar that moved to another
// desktop (a new W line) left nothing down on the first.
TEST(KeyGuard, OnceTheChannelEndsTheKeysStillDownComeUpLastPressedFirst) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::uint32_t> up;  // empty: nothing let go
    const char* desktop;            // where they are let go
  };
  const Case cases[] = {
      {"lines split anywhere", {"W x11 :0\n+1", "7 90 \n-90 \n+16 ", "\n"}, {16, 17}, "x11"},
      {"everything came up", {"W x11 :0\n+17 90 \n-90 17 \n"}, {}, ""},
      {"a line cut off by the end", {"W x11 :0\n+17 \n+90"}, {17}, "x11"},
      {"another desktop", {"W x11 :0\n+17 \nW sway wayland-1\n+32 \n"}, {32}, "sway"},
      {"nothing told", {}, {}, ""},
  };
  for (const Case& c : cases) {
    released = {};
    std::size_t next = 0;
    platform::GuardUntilChannelEnds(
        [&](char* buffer, std::size_t size) -> std::size_t {
          if (next == c.chunks.size()) return 0;
          const std::string& chunk = c.chunks[next++];
          std::copy_n(chunk.data(), std::min(size, chunk.size()), buffer);
          return chunk.size();
        },
        &Record);
    EXPECT_EQ(released.codes, c.up) << c.name;
    EXPECT_EQ(released.desktop, c.desktop) << c.name;
  }
}

}  // namespace
}  // namespace kavo
