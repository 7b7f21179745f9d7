#pragma once
// Which window the user works in on Windows: the window in front and its facts, bringing a
// window forward for keys, and the news that the window in front, the target's title or the
// user's strokes bring.

#include <windows.h>

#include <functional>
#include <vector>

#include "platform/win32/message_window.h"
#include "platform/win32/stroke_watcher.h"
#include "platform/win32/win32_desktop.h"
#include "platform/window_tracking.h"

namespace kavo::platform::win32 {

class Win32Tracking final : public WindowTracking, StrokeWatcher::News {
 public:
  explicit Win32Tracking(const InputCalls& calls);
  ~Win32Tracking() override;

  WindowHandle ForegroundWindow() override;
  std::u16string WindowTitle(WindowHandle window) override;
  std::int64_t WindowProcess(WindowHandle window) override;
  std::u16string WindowProgram(WindowHandle window) override;
  bool IsDesktopBackgroundOrPanel(WindowHandle window) override;
  void BringWindowToTop(WindowHandle window) override;
  void SetListener(Listener* listener) override { listener_ = listener; }
  void WatchActivity(Activity watch) override;
  void WatchWindow(WindowHandle window) override;
  void WatchPointer(bool on) override;
  // A low-level hook would run at every move of the pointer, in any program.
  bool WatchPointerMotion() override { return false; }

  // The window keys go to: the last one brought to the front for them (null: none).
  HWND Expected() const { return expected_; }
  // A window's title, at most 259 UTF-16 units; empty when it has none or is gone.
  static std::u16string TitleOf(HWND window);
  // The window, or a window of its own (its dialog), is in front.
  bool InFront(HWND window) const;

 private:
  void StrokeStarted(HWND under) override;
  void StrokeEnded() override;
  void UpdateStrokeWatch(bool anew = false);
  void Report(std::function<void()> report);
  bool Timer(UINT message, WPARAM timer);
  void Hook(HWINEVENTHOOK& hook, bool on, DWORD event, DWORD pid, DWORD thread);
  static void CALLBACK WinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child,
                                DWORD, DWORD);

  InputCalls calls_;
  Listener* listener_ = nullptr;
  Activity activity_;
  bool pointer_ = false;
  bool watchingStrokes_ = false;
  HWINEVENTHOOK foregroundHook_ = nullptr;
  HWINEVENTHOOK destroyHook_ = nullptr;
  HWINEVENTHOOK nameHook_ = nullptr;
  HWND watched_ = nullptr;
  HWND expected_ = nullptr;
  // What the system reported while the bar waited for a window to come forward.
  bool waiting_ = false;
  std::vector<std::function<void()>> deferred_;
  MessageWindow timers_;
  StrokeWatcher strokes_;
  // The tracking the system's notices report to: out-of-context notices come to the thread that
  // asked for them, and carry no context of their own.
  static thread_local Win32Tracking* current_;
};

}  // namespace kavo::platform::win32
