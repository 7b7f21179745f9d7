#include "bar/bar_logic.h"

#include <cstdio>

#include "bar/button_keys.h"
#include "base/text_codec.h"
#include "bindings/program_sets.h"
#include "platform/files.h"

namespace kavo {

BarLogic::BarLogic(platform::Desktop& desktop, View& view, WindowHandle& target,
                   std::unique_ptr<KeyList>& keyMenu, std::u16string& keyFile)
    : windows_(desktop.Tracking()),
      keys_(desktop.Keys()),
      view_(view),
      target_(target),
      files_(keyMenu, keyFile),
      tracker_(windows_, [this](WindowHandle w) { return view_.IsOwnWindow(w); }),
      hold_(keys_, windows_) {}

BarLogic::~BarLogic() {
  static_cast<void>(hold_.Release());
  windows_.WatchActivity({});
  windows_.WatchWindow(0);
}

void BarLogic::StartLooking() {
  tracker_.StartLooking(target_);
  Watch();
}

void BarLogic::FollowingChanged(bool on) {
  tracker_.SetFollowing(on);
  Watch();
  Check();
}

void BarLogic::Check() {
  Acquire(tracker_.Check(TargetTracker::Clock::now()));
}

void BarLogic::PointerPressed(WindowHandle under) {
  hold_.PointerPressed(under != 0 && view_.IsOwnWindow(under));
  Acquire(tracker_.PointerPressed(under));
}

// The end of the stroke a latch waited for.
void BarLogic::PointerReleased() {
  ReportRefusal(hold_.PointerReleased());
  view_.ShowHeld(hold_.Holder(), hold_.EndsWithStroke());
}

// A target that is gone takes no more keys: the strip forgets it and the bar looks again, as
// after ReAcquire; following, the window that comes forward in its place is the target.
void BarLogic::WindowDestroyed(WindowHandle window) {
  if (window == 0 || window != target_) return;
  Release();
  target_ = 0;
  strip_.SetTitle({});
  view_.ShowTitle();
  const auto next = tracker_.TargetClosed(TargetTracker::Clock::now());
  Watch();
  Acquire(next);
}

// The strip follows the target's title as it changes: an editor marking a changed file, a
// terminal naming its command.
void BarLogic::WindowTitleChanged(WindowHandle window) {
  if (window == 0 || window != target_) return;
  strip_.SetTitle(windows_.WindowTitle(target_));
  view_.ShowTitle();
}

void BarLogic::Click(const void* button, std::u16string_view line) {
  // The window the user works in, should the desktop's news of it still be on its way.
  Acquire(tracker_.ButtonClicked(TargetTracker::Clock::now()));
  windows_.BringWindowToTop(target_);
  Report(SendButtonKeys(line, button, keys_, hold_));
  view_.ShowHeld(hold_.Holder(), hold_.EndsWithStroke());
}

void BarLogic::Release() {
  ReportRefusal(hold_.Release());
  view_.ShowHeld(nullptr, false);
}

void BarLogic::ReturnToTarget() {
  windows_.BringWindowToTop(target_);
}

void BarLogic::FollowProgram() {
  if (target_ == 0) {
    view_.ProgramKnown(false);
    return;
  }
  // The settings window edits the list in use: another set waits until its edits are applied or
  // the window is closed, rather than taking them away unsaved.
  const bool changed =
      files_.FollowProgramUnlessEditing(windows_.WindowProgram(target_), view_.Editing());
  view_.ProgramKnown(!files_.Program().empty());
  if (!changed) return;
  Release();
  view_.KeysReplaced();
  view_.ShowTitle();
}

void BarLogic::SaveForProgram(const std::function<bool(const std::u16string& setName)>& replace) {
  const std::u16string path = files_.ProgramSetFile();
  if (target_ == 0 || path.empty()) return;
  if (platform::IsExistingFile(path) && !replace(SetFileName(files_.Program()))) return;
  files_.SaveForProgram();
  view_.ShowTitle();
}

void BarLogic::EditsDone() {
  if (files_.TakeWaitingSwitch()) view_.ProgramLater();
}

void BarLogic::Notice(std::u16string text) {
  if (tracker_.Looking()) SayProblem(std::move(text));
}

void BarLogic::SayProblem(std::u16string text) {
  strip_.SetTitle(std::move(text));
  view_.ShowTitle();
}

void BarLogic::Acquire(const std::optional<TargetTracker::Target>& target) {
  if (!target) return;
  // Keys held for one window are not carried into another.
  if (target->window != target_) Release();
  strip_.SetTitle(target->title);
  view_.ShowTitle();
  target_ = target->window;
  Watch();
  windows_.WatchWindow(target_);
  view_.ProgramLater();
}

void BarLogic::Watch() {
  const TargetTracker::Needs needs = tracker_.Watching();
  view_.SetPolling(needs.poll);
  windows_.WatchActivity(needs.activity);
}

void BarLogic::Report(const platform::Injection& injection) {
  if (!strip_.SetRefusal(FromUtf8Lossy(injection.reason))) return;
  if (!injection.Ok()) std::fprintf(stderr, "Kavo: %s\n", injection.reason.c_str());
  view_.ShowTitle();
}

// Keys that go up without a click say only what went wrong: a refusal shown stays otherwise.
void BarLogic::ReportRefusal(const platform::Injection& injection) {
  if (!injection.Ok()) Report(injection);
}

}  // namespace kavo
