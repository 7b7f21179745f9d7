#pragma once
// The desktop backend for Windows.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/desktop.h"
#include "platform/key_guard.h"

namespace kavo::platform::win32 {

// The calls by which the backend types and brings windows forward; tests put in calls that fail
// as Windows may.
struct InputCalls {
  // SendInput: how many of the inputs it inserted.
  std::function<UINT(std::vector<INPUT>& inputs)> send;
  std::function<HWND()> foreground;
  // BringWindowToTop and SetForegroundWindow.
  std::function<void(HWND window)> bringForward;
};
const InputCalls& SystemInputCalls();

std::unique_ptr<Desktop> MakeWin32Desktop();
// With these calls, telling this guardian of the keys it presses.
std::unique_ptr<Desktop> MakeWin32Desktop(const InputCalls& calls, KeyGuard& guard);

// Lets go of keys a bar that ended left down, as its held codes name them, in this order.
void ReleaseKeysLeftDown(const std::vector<std::uint32_t>& codes);

}  // namespace kavo::platform::win32
