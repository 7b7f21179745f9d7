#include "platform/wayland/layout/seat_keymap.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <string>

namespace kavo::platform::wayland {
namespace {

// Each of these takes whatever an event brings and does nothing with it.
constexpr auto kIgnore = [](auto...) {};

// The compositor's keymap, as text; nothing when it cannot be read.
std::optional<std::string> ReadKeymap(std::uint32_t format, int fd, std::uint32_t size) {
  std::optional<std::string> text;
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map != MAP_FAILED) {
      text.emplace(static_cast<const char*>(map), ::strnlen(static_cast<const char*>(map), size));
      ::munmap(map, size);
    }
  }
  ::close(fd);
  return text;
}

}  // namespace

SeatKeymap::SeatKeymap(wl_seat* seat) {
  static const wl_keyboard_listener keyboardListener = {
      .keymap =
          [](void* d, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size) {
            auto* self = static_cast<SeatKeymap*>(d);
            if (const auto text = ReadKeymap(format, fd, size)) {
              if (auto keys = LayoutKeys::FromKeymap(*text)) self->layout_ = *keys;
            }
          },
      .enter = kIgnore,
      .leave = kIgnore,
      .key = kIgnore,
      .modifiers = kIgnore,
      .repeat_info = [](void* d, wl_keyboard*, std::int32_t rate,
                        std::int32_t) { static_cast<SeatKeymap*>(d)->repeatRate_ = rate; },
  };
  static const wl_seat_listener seatListener = {
      .capabilities =
          [](void* d, wl_seat* seat, std::uint32_t capabilities) {
            auto* self = static_cast<SeatKeymap*>(d);
            if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !self->keyboard_) {
              self->keyboard_ = wl_seat_get_keyboard(seat);
              wl_keyboard_add_listener(self->keyboard_, &keyboardListener, self);
            }
          },
      .name = kIgnore,
  };
  wl_seat_add_listener(seat, &seatListener, this);
}

SeatKeymap::~SeatKeymap() {
  if (keyboard_) wl_keyboard_destroy(keyboard_);
}

const LayoutKeys* SeatKeymap::Layout() {
  if (!layout_) layout_ = LayoutKeys::FromNames("");
  return layout_ ? &*layout_ : nullptr;
}

}  // namespace kavo::platform::wayland
