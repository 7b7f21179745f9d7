#pragma once
// What a target window of the tests received, as the tests compare it: one event a line, keys by
// their X11 keysym names ("press Control_L", "release z") and pointer buttons by number
// ("button press 1"), whatever the desktop.

#include <string>
#include <vector>

namespace kavo::e2e {

using Events = std::vector<std::string>;

// A modifier and a key pressed, then released in reverse order: a shortcut as it arrives.
inline Events Chord(const std::string& modifier, const std::string& key) {
  return {"press " + modifier, "press " + key, "release " + key, "release " + modifier};
}

}  // namespace kavo::e2e
