#pragma once
// The session's keyboard layout as the compositor sends it to any client's keyboard: the first
// keymap and each change of layout after, with the seat's key repeat. For desktops whose virtual
// input types through the session's own layout, which must know what it can type.

#include <cstdint>
#include <optional>

#include "platform/wayland/layout/layout_keys.h"

struct wl_seat;
struct wl_keyboard;

namespace kavo::platform::wayland {

class SeatKeymap {
 public:
  // Listens on the seat, which outlives this; the keymap comes as the connection is read.
  explicit SeatKeymap(wl_seat* seat);
  ~SeatKeymap();
  SeatKeymap(const SeatKeymap&) = delete;
  SeatKeymap& operator=(const SeatKeymap&) = delete;

  // The layout in use; the system's default layout until the compositor has sent its own.
  const LayoutKeys* Layout();
  // Repeats a second of a held key; 0: none.
  std::int32_t RepeatRate() const { return repeatRate_; }

 private:
  wl_keyboard* keyboard_ = nullptr;
  std::optional<LayoutKeys> layout_;
  std::int32_t repeatRate_ = 25;
};

}  // namespace kavo::platform::wayland
