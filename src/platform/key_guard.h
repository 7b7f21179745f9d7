#pragma once
// A guardian outside the bar's process that lets go of the keys the bar pressed when the bar
// ends without letting go itself (killed, crashed, aborted): a desktop keeps a synthesised key
// down for as long as nobody releases it, and the user's next letter would arrive as a shortcut.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavo::platform {

class KeyGuard {
 public:
  virtual ~KeyGuard() = default;
  // Names the desktop the keys go to: a backend's name ("x11") and its address there (the
  // display's name), as the guardian needs them to reach it once the bar is gone.
  virtual void Watch(std::string_view desktop, std::string_view address) = 0;
  // Told before the keys go down, so that no key can be down without the guardian knowing it.
  virtual void Pressing(const std::vector<std::uint32_t>& codes) = 0;
  // Told after the keys came up again.
  virtual void Released(const std::vector<std::uint32_t>& codes) = 0;
};

// The guardian StartKeyGuard started, or one that guards nothing.
KeyGuard& ProcessKeyGuard();

// In the guardian, once the bar has ended: lets go of the keys it left down on that desktop,
// given in the order they are to come up.
using LeftKeysRelease = void (*)(std::string_view desktop, std::string_view address,
                                 const std::vector<std::uint32_t>& codes);

// Starts the guardian, which lets go through release. Call it at start-up before any thread
// exists: on POSIX systems the guardian is a fork of the process, on Windows the program started
// again as the guardian (see RunAsKeyGuard).
void StartKeyGuard(LeftKeysRelease release);

// Windows: where the program was started as the guardian, runs it until the bar has ended and
// gives the exit code; nullopt for an ordinary start (always, elsewhere).
std::optional<int> RunAsKeyGuard(int argc, char** argv, LeftKeysRelease release);

// The bar's end of the channel to its guardian (a socket on POSIX systems, a pipe on Windows).
class GuardChannel {
 public:
  virtual ~GuardChannel() = default;
  // Writes all of the bytes; false once the guardian cannot be reached, with why in Failure().
  virtual bool Write(std::string_view bytes) = 0;
  virtual std::string Failure() const = 0;
};

// The bar's side of the guardian, whatever the channel: each change goes as a line; a channel
// that breaks is said once on standard error and let go, the bar going on without a guardian.
class ChannelKeyGuard final : public KeyGuard {
 public:
  void Connect(std::unique_ptr<GuardChannel> channel) { channel_ = std::move(channel); }
  void Watch(std::string_view desktop, std::string_view address) override;
  void Pressing(const std::vector<std::uint32_t>& codes) override;
  void Released(const std::vector<std::uint32_t>& codes) override;

 private:
  void Send(const std::string& line);
  std::unique_ptr<GuardChannel> channel_;
};

// In the guardian: reads what the bar tells (read fills the buffer and gives how much it read,
// 0 once the channel has ended, however the bar ended) and then lets go of what is still down.
void GuardUntilChannelEnds(const std::function<std::size_t(char*, std::size_t)>& read,
                           LeftKeysRelease release);

// What the bar tells the guardian, line by line: "W <desktop> <address>" names the desktop,
// "+<code> ..." keys about to go down, "-<code> ..." keys that came up.
std::string GuardWatchLine(std::string_view desktop, std::string_view address);
std::string GuardLine(char kind, const std::vector<std::uint32_t>& codes);

// The guardian's record of what is down, from the lines it read.
class GuardRecord {
 public:
  void Feed(std::string_view bytes);
  // Lets go of what is still down, last pressed first.
  void ReleaseWith(LeftKeysRelease release) const;

 private:
  std::string pending_, desktop_, address_;
  std::vector<std::uint32_t> held_;
};

}  // namespace kavo::platform
