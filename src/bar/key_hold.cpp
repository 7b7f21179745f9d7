/*
 * Keeps at most one button's keys down at a time. Click lets go of whatever was held before
 * pressing new keys. A latch's hold ends through PointerPressed and then PointerReleased, for a
 * stroke begun off the bar.
 */
#include "bar/key_hold.h"

namespace kavo {

platform::Injection KeyHold::Click(const void* button, const Binding& binding) {
  const bool secondClick = holder_ == button;
  platform::Injection released = Release();
  // A second click of the holder, a binding without keys or a tap only lets go of what was held;
  // nothing new goes down.
  if (secondClick || binding.keys.empty() || binding.mode == HoldMode::Tap) return released;
  // Watching first: a stroke that starts the moment the keys are down still ends the latch.
  if (binding.mode == HoldMode::Latch) windows_.WatchPointer(true);
  platform::Injection pressed = keys_.PressKeys(binding.keys, held_);
  holder_ = button;
  mode_ = binding.mode;
  // When the press was refused and nothing went down, the holder is cleared, so the next click is
  // not taken for a second click.
  if (!pressed.Ok() && held_.empty()) static_cast<void>(Release());  // nothing went down
  return pressed;
}

platform::Injection KeyHold::Release() {
  if (!holder_) return platform::Injection::Done();
  if (mode_ == HoldMode::Latch) windows_.WatchPointer(false);
  platform::Injection released =
      held_.empty() ? platform::Injection::Done() : keys_.ReleaseKeys(held_);
  held_ = {};
  holder_ = nullptr;
  strokeUnderway_ = false;
  return released;
}

void KeyHold::PointerPressed(bool onBar) {
  if (holder_ && mode_ == HoldMode::Latch && !onBar) strokeUnderway_ = true;
}

platform::Injection KeyHold::PointerReleased() {
  return strokeUnderway_ ? Release() : platform::Injection::Done();
}

}  // namespace kavo
