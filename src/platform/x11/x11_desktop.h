#pragma once
// The desktop backend for X11 sessions.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace kavo::platform::x11 {

// A backend on a connection of its own to the display; null when there is no display or it
// lacks the XTest extension.
std::unique_ptr<Desktop> MakeX11Desktop();

}  // namespace kavo::platform::x11

namespace kavo::platform::x11 {

// Lets go of these keycodes on the display of that name, from a connection of its own.
void ReleaseKeysOnDisplay(const std::string& display, const std::vector<std::uint32_t>& codes);

}  // namespace kavo::platform::x11
