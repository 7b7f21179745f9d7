#pragma once
// What the tests' Wayland target window (wayland_key_target.cpp) received, read from its log:
// one event a line ("press Control_L", "button release 1").

#include <cstddef>
#include <string>
#include <vector>

namespace kavo::e2e {

using Events = std::vector<std::string>;

// A modifier and a key pressed and released around it, as a shortcut arrives.
Events Chord(const std::string& modifier, const std::string& key);
// The log's events; its pointer buttons too where buttons is set.
Events Received(const std::string& log, bool buttons = false);
// The same, once there are at least count of them (or the tests' patience ran out).
Events AwaitReceived(const std::string& log, std::size_t count, bool buttons = false);

}  // namespace kavo::e2e
