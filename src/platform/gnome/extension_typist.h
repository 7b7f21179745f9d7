#pragma once
// Key strokes through the bar's GNOME Shell extension, which types keysyms with a virtual
// keyboard of the shell's own, through the session's layout: the shell finds the key of each
// and the Shift or AltGr it needs. Every stroke of a call goes in one message, in order; a call
// with a character the layout has no key for is refused whole, never typed in part.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/wayland/layout/layout_keys.h"
#include "platform/wayland/window_source.h"

namespace kavo::platform::gnome {

class ShellExtension;

class ExtensionTypist final : public wayland::Typist {
 public:
  // layout gives the keys of the layout in use, nullptr where it is unknown (nothing refused).
  ExtensionTypist(ShellExtension& extension, std::function<const wayland::LayoutKeys*()> layout)
      : extension_(extension), layout_(std::move(layout)) {}
  ~ExtensionTypist() override;
  ExtensionTypist(const ExtensionTypist&) = delete;
  ExtensionTypist& operator=(const ExtensionTypist&) = delete;

  Injection Send(const std::vector<KeyStroke>& strokes) override;
  // codes gets the keysyms that went down.
  Injection Press(const std::vector<KeyStroke>& keys, std::vector<std::uint32_t>& codes) override;
  Injection Release(const std::vector<std::uint32_t>& codes) override;
  // Whether a key the bar holds down repeats in the layout (modifiers do not; any key where the
  // layout is unknown).
  bool HoldsRepeatingKey() const;

 private:
  struct Key {
    std::uint32_t keysym;
    bool down;
  };
  Injection Type(const std::vector<Key>& keys);
  // The keysyms of the strokes, presses alone where presses is set; refused where one has no
  // key in the layout.
  Injection Plan(const std::vector<KeyStroke>& strokes, bool presses, std::vector<Key>& keys);

  ShellExtension& extension_;
  std::function<const wayland::LayoutKeys*()> layout_;
  std::vector<std::uint32_t> down_;  // keysyms down now, in the order they went down
};

}  // namespace kavo::platform::gnome
