#include "platform/win32/stroke_state.h"

#include <algorithm>

namespace kavo::platform::win32 {

// A stroke starts with the first button or tip down and ends when nothing is down any more:
// a pen in an older program is heard twice (its tip, and the mouse Windows makes of it), and
// is one stroke. A release heard with nothing known down still ends a stroke: the watcher may
// have started in the middle of one.
StrokeState::Change StrokeState::After(bool wasDown, bool wentDown) const {
  if (wentDown) return wasDown ? Change::None : Change::Pressed;
  return Down() ? Change::None : Change::Released;
}

StrokeState::Change StrokeState::HookButton(bool down) {
  const bool wasDown = Down();
  hookButtons_ = std::max(0, hookButtons_ + (down ? 1 : -1));
  ++hookHeard_;
  return After(wasDown, down);
}

StrokeState::Change StrokeState::PenTip(bool touching) {
  const bool wasDown = Down();
  if (touching == pen_) return Change::None;  // each report of a stroke says it touches
  pen_ = touching;
  return After(wasDown, touching);
}

void StrokeState::RawButtons(int downs, int ups) {
  rawButtons_ = std::max(0, rawButtons_ + downs - ups);
  rawHeard_ += downs + ups;
  rawUpsHeard_ += ups;
}

StrokeState::Check StrokeState::Quiet() {
  Check check;
  // The hook hears more than raw input (the mouse Windows makes of a pen), never less.
  check.hookGone = rawHeard_ > hookHeard_;
  const bool released = rawUpsHeard_ > 0;
  hookHeard_ = rawHeard_ = rawUpsHeard_ = 0;
  if (!check.hookGone) return check;
  const bool wasDown = Down();
  hookButtons_ = rawButtons_;
  if (Down()) {
    check.change = wasDown ? Change::None : Change::Pressed;
  } else if (wasDown || released) {
    check.change = Change::Released;  // a whole stroke may have passed unheard
  }
  return check;
}

}  // namespace kavo::platform::win32
