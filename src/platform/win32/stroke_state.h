#pragma once
// What the stroke watcher makes of what it hears: the buttons the mouse hook reports, a pen's
// tip from the digitizer's own reports (a pen in a program that takes pointer messages never
// reaches a mouse hook), and the mouse's raw buttons, which go on arriving after Windows has
// removed a hook that did not answer in time. Plain logic, so that each case is tested alone.

namespace kavo::platform::win32 {

class StrokeState {
 public:
  enum class Change { None, Pressed, Released };

  // The mouse hook saw a button go down or up.
  Change HookButton(bool down);
  // A pen's tip (or eraser) touched or left the surface.
  Change PenTip(bool touching);
  // Raw mouse input: how many buttons went down and up in one report.
  void RawButtons(int downs, int ups);

  // After raw input has been quiet for a moment: whether raw input heard buttons the hook did
  // not (the hook is gone and must be put back), and what the stroke did meanwhile.
  struct Check {
    bool hookGone = false;
    Change change = Change::None;
  };
  Check Quiet();

 private:
  bool Down() const { return hookButtons_ > 0 || pen_; }
  Change After(bool wasDown, bool wentDown) const;

  int hookButtons_ = 0;
  int rawButtons_ = 0;
  bool pen_ = false;
  // Transitions heard since the last quiet moment.
  int hookHeard_ = 0;
  int rawHeard_ = 0;
  int rawUpsHeard_ = 0;
};

}  // namespace kavo::platform::win32
