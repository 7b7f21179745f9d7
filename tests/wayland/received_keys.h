#pragma once
// What the tests' Wayland target window (wayland_key_target.cpp) received, read from its log:
// one event a line ("press Control_L", "button release 1").

#include <cstddef>
#include <string>

#include "events.h"

namespace kavo::e2e {

// The log's events; its pointer buttons too where buttons is set.
Events Received(const std::string& log, bool buttons = false);
// The same, once there are at least count of them (or the tests' patience ran out).
Events AwaitReceived(const std::string& log, std::size_t count, bool buttons = false);

}  // namespace kavo::e2e
