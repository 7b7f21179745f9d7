#pragma once
// Keys a bar button keeps down for a pen (a latch or a toggle), and when they come up. At most
// one button holds keys at a time; whatever is held always comes up, in reverse order.

#include "bindings/key_strokes.h"
#include "platform/key_injection.h"
#include "platform/window_tracking.h"

namespace kavo {

class KeyHold {
 public:
  // The keys go through keys; a latch watches the pointer through windows.
  KeyHold(platform::KeyInjection& keys, platform::WindowTracking& windows)
      : keys_(keys), windows_(windows) {}
  // What is still down comes up; were that refused, the key guardian lets go of it.
  ~KeyHold() { static_cast<void>(Release()); }
  KeyHold(const KeyHold&) = delete;
  KeyHold& operator=(const KeyHold&) = delete;

  // A click on a button whose binding holds keys: a second click of the holding button lets
  // them go; otherwise what another button holds comes up and this one's keys go down. Says
  // how the keys went; a button whose keys were refused holds nothing.
  platform::Injection Click(const void* button, const Binding& binding);
  // Lets go of whatever is held. Says how the keys went.
  platform::Injection Release();

  // The button holding keys; null when none is.
  const void* Holder() const { return holder_; }
  // Whether the keys held come up by themselves at the end of the user's next stroke; else a
  // click on their button lets them go.
  bool EndsWithStroke() const {
    return holder_ && mode_ == HoldMode::Latch && windows_.StrokeEndTold();
  }

  // The user's pointer, while a latch holds: the press and release of one stroke outside the
  // bar's windows end the hold once the release comes, which says how the keys went.
  void PointerPressed(bool onBar);
  platform::Injection PointerReleased();

 private:
  platform::KeyInjection& keys_;
  platform::WindowTracking& windows_;
  platform::HeldKeys held_;
  const void* holder_ = nullptr;
  HoldMode mode_ = HoldMode::Tap;
  bool strokeUnderway_ = false;
};

}  // namespace kavo
