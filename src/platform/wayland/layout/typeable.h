#pragma once
// What desktops that type through the session's layout share: the keysym a stroke names, the
// usual keys of the modifiers, and the refusal of a stroke the layout has no key for.

#include <cstdint>
#include <optional>

#include "platform/key_injection.h"

namespace kavo::platform::wayland {

// The keysym of the key name or character; 0 for none.
std::uint32_t KeysymOf(const KeyStroke& stroke);
// The modifiers by their usual evdev keys, for a layout that does not list them.
std::optional<std::uint32_t> UsualModifierKey(std::uint32_t keysym);
// Why nothing was typed: the layout has no key for the stroke's keysym.
Injection NoKeyFor(const KeyStroke& stroke, std::uint32_t keysym);

}  // namespace kavo::platform::wayland
