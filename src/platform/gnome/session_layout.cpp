#include "platform/gnome/session_layout.h"

#include <wayland-client.h>

#include <cstring>

#include "platform/wayland/connection.h"

namespace kavo::platform::gnome {

std::unique_ptr<SessionLayout> SessionLayout::Connect() {
  std::unique_ptr<SessionLayout> layout(new SessionLayout);
  layout->display_ = wl_display_connect(nullptr);
  if (!layout->display_) return nullptr;
  static const wl_registry_listener listener = {
      .global =
          [](void* d, wl_registry* registry, std::uint32_t name, const char* interface,
             std::uint32_t version) {
            auto* self = static_cast<SessionLayout*>(d);
            if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_) {
              self->seat_ = static_cast<wl_seat*>(
                  wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
            }
          },
      .global_remove = [](void*, wl_registry*, std::uint32_t) {},
  };
  layout->registry_ = wl_display_get_registry(layout->display_);
  wl_registry_add_listener(layout->registry_, &listener, layout.get());
  wl_display_roundtrip(layout->display_);
  if (!layout->seat_) return nullptr;
  layout->keymap_ = std::make_unique<wayland::SeatKeymap>(layout->seat_);
  // The seat's keyboard, then its keymap.
  for (int round = 0; round < 2; ++round) wl_display_roundtrip(layout->display_);
  return layout;
}

SessionLayout::~SessionLayout() {
  keymap_.reset();
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) wl_display_disconnect(display_);
}

const wayland::LayoutKeys* SessionLayout::Layout() {
  wayland::Dispatch(display_, 0);
  return keymap_->Layout();
}

}  // namespace kavo::platform::gnome
