#include "platform/gnome/extension_typist.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <string>

#include "platform/gnome/shell_extension.h"
#include "platform/wayland/layout/typeable.h"

namespace kavo::platform::gnome {

// At the end there is nobody to tell of a refusal: the extension lets go of the bar's keys
// itself once the bar's connection closes.
ExtensionTypist::~ExtensionTypist() {
  if (!down_.empty()) static_cast<void>(Release(std::vector<std::uint32_t>(down_)));
}

Injection ExtensionTypist::Type(const std::vector<Key>& keys) {
  sd_bus_message* call = extension_.NewCall("Type");
  bool built = call && sd_bus_message_open_container(call, 'a', "(ub)") >= 0;
  for (const Key& key : keys) {
    built = built && sd_bus_message_append(call, "(ub)", key.keysym, key.down ? 1 : 0) >= 0;
  }
  built = built && sd_bus_message_close_container(call) >= 0;
  std::string why = "The bar could not put its keys into a message to GNOME Shell.";
  const bool sent = built && extension_.Call(call, why);
  sd_bus_message_unref(call);
  if (!sent) return Injection::Refused(why);
  for (const Key& key : keys) {
    const auto it = std::find(down_.begin(), down_.end(), key.keysym);
    if (key.down && it == down_.end()) down_.push_back(key.keysym);
    if (!key.down && it != down_.end()) down_.erase(it);
  }
  return Injection::Done();
}

Injection ExtensionTypist::Plan(const std::vector<KeyStroke>& strokes, bool presses,
                                std::vector<Key>& keys) {
  const wayland::LayoutKeys* layout = layout_();
  for (const KeyStroke& stroke : strokes) {
    const std::uint32_t keysym = wayland::KeysymOf(stroke);
    if (keysym == 0 || (presses && stroke.release)) continue;
    if (layout && !layout->Find(keysym) && !wayland::UsualModifierKey(keysym)) {
      return wayland::NoKeyFor(stroke, keysym);
    }
    keys.push_back({keysym, !stroke.release});
  }
  return Injection::Done();
}

Injection ExtensionTypist::Send(const std::vector<KeyStroke>& strokes) {
  std::vector<Key> keys;
  if (Injection planned = Plan(strokes, false, keys); !planned.Ok()) return planned;
  return Type(keys);
}

Injection ExtensionTypist::Press(const std::vector<KeyStroke>& strokes,
                                 std::vector<std::uint32_t>& codes) {
  codes.clear();
  std::vector<Key> keys;
  if (Injection planned = Plan(strokes, true, keys); !planned.Ok()) return planned;
  Injection typed = Type(keys);
  if (typed.Ok()) {
    for (const Key& key : keys) codes.push_back(key.keysym);
  }
  return typed;
}

bool ExtensionTypist::HoldsRepeatingKey() const {
  const wayland::LayoutKeys* layout = layout_();
  return std::any_of(down_.begin(), down_.end(), [&](std::uint32_t keysym) {
    const auto key = layout ? layout->Find(keysym) : std::nullopt;
    return !key || layout->Repeats(key->evdev);
  });
}

Injection ExtensionTypist::Release(const std::vector<std::uint32_t>& codes) {
  std::vector<Key> keys;
  for (auto keysym = codes.rbegin(); keysym != codes.rend(); ++keysym)
    keys.push_back({*keysym, false});
  return Type(keys);
}

}  // namespace kavo::platform::gnome
