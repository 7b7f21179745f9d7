#pragma once
// KWin's fake input bound at the highest version both KWin and the protocol file we were built
// with know (at least 4, the first with keyboard keys), and let go of as that version allows: from
// version 5 the destructor is a request that frees KWin's device for it at once, before it only
// forgets the object here; a request of a version not bound would be a protocol error.

#include <wayland-client.h>

#include <algorithm>
#include <cstdint>

extern "C" {
#include "fake-input-client.h"
}

namespace kavo::platform::kde {

inline constexpr std::uint32_t kLowestFakeInput = 4;

inline org_kde_kwin_fake_input* BindFakeInput(wl_registry* registry, std::uint32_t name,
                                              std::uint32_t offered) {
  const auto known = static_cast<std::uint32_t>(org_kde_kwin_fake_input_interface.version);
  return static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
      registry, name, &org_kde_kwin_fake_input_interface, std::min(offered, known)));
}

inline void DestroyFakeInput(org_kde_kwin_fake_input* input) {
#ifdef ORG_KDE_KWIN_FAKE_INPUT_DESTROY_SINCE_VERSION
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(input)) <
      ORG_KDE_KWIN_FAKE_INPUT_DESTROY_SINCE_VERSION) {
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(input));
    return;
  }
#endif
  org_kde_kwin_fake_input_destroy(input);
}

}  // namespace kavo::platform::kde
