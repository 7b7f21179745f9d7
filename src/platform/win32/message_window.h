#pragma once
// A message-only window of the thread that makes it: what other threads post to it, and its
// timers, run on that thread in whatever message loop runs there (the toolkit's, a dialog's, a
// menu's), and nothing of it outlives it.

#include <windows.h>

#include <functional>

namespace kavo::platform::win32 {

class MessageWindow {
 public:
  // Answers a message it handled with true; the rest go on to the system's default handling.
  using Handler = std::function<bool(UINT message, WPARAM wparam, LPARAM lparam)>;
  // Throws std::system_error when Windows makes no window (it is out of resources).
  explicit MessageWindow(Handler handler);
  ~MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  HWND Handle() const { return window_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  Handler handler_;
  HWND window_ = nullptr;
};

}  // namespace kavo::platform::win32
