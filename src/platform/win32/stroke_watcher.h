#pragma once
// Hears the user's strokes in every program: presses and releases of the mouse's buttons and a
// pen's touch and lift, on a thread of its own whose only work is to answer Windows at once.
// A low-level hook on a thread that is busy (a long layout, a dialog, a slow machine) is removed
// by Windows without a word; this thread is never busy, and should the hook go all the same,
// the mouse's raw input shows it and the hook is put back.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/win32/message_window.h"

namespace kavo::platform::win32 {

// What one raw input report says of buttons and pens.
struct RawNews {
  int buttonsDown = 0;
  int buttonsUp = 0;
  std::optional<bool> penTouches;
};

// The calls the watcher makes on its thread; tests put in a hook that dies.
struct StrokeCalls {
  // SetWindowsHookExW(WH_MOUSE_LL); null when refused.
  std::function<HHOOK(HOOKPROC procedure)> hook;
  std::function<void(HHOOK hook)> unhook;
  // Raw input from mice and pens to this window while another program is in front, or none.
  std::function<bool(HWND sink, bool on)> listenRaw;
  // What a WM_INPUT's report says.
  std::function<RawNews(HRAWINPUT input)> readRaw;
};
const StrokeCalls& SystemStrokeCalls();

class StrokeWatcher {
 public:
  // Told on the thread that made the watcher, from its message loop.
  class News {
   public:
    virtual ~News() = default;
    // under: the top-level window below the pointer.
    virtual void StrokeStarted(HWND under) = 0;
    // Told once the release has gone on to the window below the pointer.
    virtual void StrokeEnded() = 0;
  };

  explicit StrokeWatcher(News& news, const StrokeCalls& calls = SystemStrokeCalls());
  ~StrokeWatcher();
  StrokeWatcher(const StrokeWatcher&) = delete;
  StrokeWatcher& operator=(const StrokeWatcher&) = delete;

  // Starts or stops hearing strokes. Each start puts in a new hook.
  void Watch(bool on);

 private:
  class Listening;

  News& news_;
  StrokeCalls calls_;
  MessageWindow mailbox_;
  std::unique_ptr<Listening> listening_;
  std::thread thread_;
  HWND sink_ = nullptr;
};

}  // namespace kavo::platform::win32
