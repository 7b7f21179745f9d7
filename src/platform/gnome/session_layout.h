#pragma once
// The session's keyboard layout, on a Wayland connection of its own: what the shell's virtual
// keyboard can type, since the shell drops a keysym its layout has no key for without a word.

#include <cstdint>
#include <memory>

#include "platform/wayland/layout/seat_keymap.h"

struct wl_display;
struct wl_registry;
struct wl_seat;

namespace kavo::platform::gnome {

class SessionLayout {
 public:
  // nullptr when the compositor of WAYLAND_DISPLAY cannot be reached or has no seat.
  static std::unique_ptr<SessionLayout> Connect();
  ~SessionLayout();
  SessionLayout(const SessionLayout&) = delete;
  SessionLayout& operator=(const SessionLayout&) = delete;

  // The layout in use now: a change of layout since the last call is read first.
  const wayland::LayoutKeys* Layout();
  // Repeats a second of a held key; 0: none.
  std::int32_t RepeatRate() const { return keymap_->RepeatRate(); }

 private:
  SessionLayout() = default;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::unique_ptr<wayland::SeatKeymap> keymap_;
};

}  // namespace kavo::platform::gnome
