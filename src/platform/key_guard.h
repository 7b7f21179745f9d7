#pragma once
// A guardian outside the bar's process that lets go of the keys the bar pressed when the bar
// ends without letting go itself (killed, crashed, aborted): a desktop keeps a synthesised key
// down for as long as nobody releases it, and the user's next letter would arrive as a shortcut.

#include <cstdint>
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
// exists: on POSIX systems the guardian is a fork of the process.
void StartKeyGuard(LeftKeysRelease release);

}  // namespace kavo::platform
