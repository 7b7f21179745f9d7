#include "platform/wayland/layout/typeable.h"

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

#include "platform/common/keysyms.h"

namespace kavo::platform::wayland {

std::uint32_t KeysymOf(const KeyStroke& stroke) {
  return static_cast<std::uint32_t>(stroke.kind == KeyStroke::Kind::VirtualKey
                                        ? VirtualKeyToKeysym(stroke.code)
                                        : CharacterToKeysym(static_cast<char16_t>(stroke.code)));
}

std::optional<std::uint32_t> UsualModifierKey(std::uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Shift_L:
      return KEY_LEFTSHIFT;
    case XKB_KEY_Shift_R:
      return KEY_RIGHTSHIFT;
    case XKB_KEY_Control_L:
      return KEY_LEFTCTRL;
    case XKB_KEY_Control_R:
      return KEY_RIGHTCTRL;
    case XKB_KEY_Alt_L:
      return KEY_LEFTALT;
    case XKB_KEY_Alt_R:
      return KEY_RIGHTALT;
    case XKB_KEY_Super_L:
      return KEY_LEFTMETA;
    case XKB_KEY_Super_R:
      return KEY_RIGHTMETA;
    default:
      return std::nullopt;
  }
}

Injection NoKeyFor(const KeyStroke& stroke, std::uint32_t keysym) {
  std::string named;
  if (stroke.kind == KeyStroke::Kind::Character) {
    std::string utf8(8, '\0');
    const int n = xkb_keysym_to_utf8(keysym, utf8.data(), utf8.size());
    utf8.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    if (!utf8.empty()) named = "\u201C" + utf8 + "\u201D";
  }
  if (named.empty()) {
    char name[64] = "?";
    xkb_keysym_get_name(keysym, name, sizeof name);
    named = name;
  }
  return Injection::Refused("The keyboard layout in use has no key for " + named +
                            ": nothing was typed.");
}

}  // namespace kavo::platform::wayland
