// Keys a killed bar left down on KWin: KWin keeps a fake-input key pressed after the client that
// pressed it has gone, so the guardian lets go of it through a fake input of its own.

#include <wayland-client.h>

#include <cstring>

#include "platform/kde/fake_input_binding.h"
#include "platform/kde/kde_desktop.h"

namespace kavo::platform::kde {

void ReleaseKeysOnKwin(const std::string& display, const std::vector<std::uint32_t>& codes) {
  wl_display* connection = wl_display_connect(display.empty() ? nullptr : display.c_str());
  if (!connection) return;  // the session went, and its keys with it
  org_kde_kwin_fake_input* input = nullptr;
  static const wl_registry_listener listener = {
      [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
         std::uint32_t version) {
        if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
            version >= kLowestFakeInput) {
          *static_cast<org_kde_kwin_fake_input**>(data) = BindFakeInput(registry, name, version);
        }
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(connection);
  wl_registry_add_listener(registry, &listener, &input);
  wl_display_roundtrip(connection);
  if (input) {
    org_kde_kwin_fake_input_authenticate(input, "Kavo", "Lets go of keys the bar held");
    for (const std::uint32_t code : codes) {
      org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    DestroyFakeInput(input);
    wl_display_roundtrip(connection);
  }
  wl_registry_destroy(registry);
  wl_display_disconnect(connection);
}

}  // namespace kavo::platform::kde
