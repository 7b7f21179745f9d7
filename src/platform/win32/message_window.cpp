/*
 * Makes a message-only window on the calling thread and passes its messages to the object's
 * handler. The class is registered once with the default procedure. Each window then gets the
 * object's pointer in its user data and the static procedure, which reads that pointer back.
 */
#include "platform/win32/message_window.h"

#include <system_error>
#include <utility>

namespace kavo::platform::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KavoMessageWindow";

void RegisterClassOnce() {
  // As a function-local static this runs once per process, even across threads; a class that is
  // already registered counts as success.
  static const bool registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = DefWindowProcW;  // each window takes its own procedure once made
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = kClassName;
    return RegisterClassExW(&type) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  (void)registered;  // CreateWindowExW below reports a class that is not there
}

}  // namespace

MessageWindow::MessageWindow(Handler handler) : handler_(std::move(handler)) {
  RegisterClassOnce();
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (!window_) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "CreateWindowExW (message window)");
  }
  // The pointer goes in before the procedure is swapped, so the first message the static procedure
  // sees already finds this object.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageWindow::Procedure));
}

MessageWindow::~MessageWindow() {
  // Messages still posted to it go with it.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

LRESULT CALLBACK MessageWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && self->handler_(message, wparam, lparam)) return 0;
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace kavo::platform::win32
