#pragma once
// The bar's work between the desktop and its window, without a screen: which window is the
// target and what the bar asks the desktop to watch meanwhile, the keys a button's click sends
// or holds, the key set in use for the target's program, and what the title strip says. The
// window passes on the user's commands and the desktop's news, and shows what it is told.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bar/key_files.h"
#include "bar/key_hold.h"
#include "bar/strip_text.h"
#include "bar/target_tracker.h"
#include "bindings/key_list.h"
#include "platform/desktop.h"

namespace kavo {

class BarLogic {
 public:
  using WindowHandle = platform::WindowHandle;

  // What the window shows and knows.
  class View {
   public:
    virtual ~View() = default;
    // The strip's text (Strip()) or the set named in its tooltip (TitleTip()) changed.
    virtual void ShowTitle() = 0;
    // The button holding keys now; null when none is.
    virtual void ShowHeld(const void* holder, bool endsWithStroke) = 0;
    // Whether the bar looks at the window in front once a second.
    virtual void SetPolling(bool on) = 0;
    // A new target: its program's set is to be looked at (FollowProgram) once the handler
    // that took it is done, so that a set that cannot be read is reported on its own.
    virtual void ProgramLater() = 0;
    // Whether the target has a program whose own set can be saved.
    virtual void ProgramKnown(bool known) = 0;
    // Another set is in use: the buttons and an open settings window follow it.
    virtual void KeysReplaced() = 0;
    // The settings window is open, editing the list in use.
    virtual bool Editing() const = 0;
    // One of the program's own windows, which is never the target.
    virtual bool IsOwnWindow(WindowHandle window) const = 0;
  };

  // target, keyMenu and keyFile are the window's fields: the target window (0 while there is
  // none), the key list and the path of the key file in use.
  BarLogic(platform::Desktop& desktop, View& view, WindowHandle& target,
           std::unique_ptr<KeyList>& keyMenu, std::u16string& keyFile);
  // The desktop is asked to watch nothing more; what is held comes up.
  ~BarLogic();
  BarLogic(const BarLogic&) = delete;
  BarLogic& operator=(const BarLogic&) = delete;

  // Start-up and ReAcquire: looking for the target begins, passing over the window in front.
  void StartLooking();
  bool Looking() const { return tracker_.Looking(); }
  // Follow's check mark as the settings file has it, before looking starts.
  void SetFollowing(bool on) { tracker_.SetFollowing(on); }
  // The user moved Follow's mark: following, the window the user works in now is the target.
  void FollowingChanged(bool on);

  // The desktop's news, and the once-a-second look while looking.
  void Check();
  void PointerPressed(WindowHandle under);
  void PointerReleased();
  void WindowDestroyed(WindowHandle window);
  void WindowTitleChanged(WindowHandle window);

  // A click on a bar button built from line: the target comes to the front and gets the keys.
  // A line that is no binding raises its error once the target is in front.
  void Click(const void* button, std::u16string_view line);
  // Lets go of whatever a button holds.
  void Release();
  // Brings the target back to the front after another window of the bar had the focus.
  void ReturnToTarget();

  // The target's program may have changed: its own set, or the base file, is in use now.
  void FollowProgram();
  // SaveKeyBindForApp: the list to the target's program's own set, which is then in use. Where
  // that set exists already, replace is asked first with its file name; false keeps it. Nothing
  // without a target or without a program name.
  void SaveForProgram(const std::function<bool(const std::u16string& setName)>& replace);
  // The list was written, or the settings window closed: a set that waited for the window's
  // edits is looked at again.
  void EditsDone();

  // Says text where the title will stand, while the bar looks for its target.
  void Notice(std::u16string text);
  // Says why the bar cannot reach other programs here, where the title would stand.
  void SayProblem(std::u16string text);

  const StripText& Strip() const { return strip_; }
  // The strip's tooltip: the whole text, and the program's set in use.
  std::u16string TitleTip() const { return strip_.Tip(files_.SetShown()); }
  TKeyFiles& Files() { return files_; }
  const TKeyFiles& Files() const { return files_; }

 private:
  void Acquire(const std::optional<TargetTracker::Target>& target);
  // Asks the desktop for what the tracker needs now, and for nothing more.
  void Watch();
  // Says in the strip why keys did not go; when they did, the target's title again.
  void Report(const platform::Injection& injection);
  // Says in the strip why keys did not go; nothing when they did.
  void ReportRefusal(const platform::Injection& injection);

  platform::WindowTracking& windows_;
  platform::KeyInjection& keys_;
  View& view_;
  WindowHandle& target_;
  TKeyFiles files_;
  TargetTracker tracker_;
  KeyHold hold_;
  StripText strip_;
};

}  // namespace kavo
