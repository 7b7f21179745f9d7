#pragma once
// The desktop backend for Windows.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/desktop.h"

namespace kavo::platform::win32 {

std::unique_ptr<Desktop> MakeWin32Desktop();

// Lets go of keys a bar that ended left down, as its held codes name them, in this order.
void ReleaseKeysLeftDown(const std::vector<std::uint32_t>& codes);

}  // namespace kavo::platform::win32
