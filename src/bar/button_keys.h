#pragma once
// What a click on a bar button sends, which needs no screen: the line the button was built from,
// read as a binding; a tap types its keys at once, a latch or a toggle goes to the held keys.

#include <string_view>

#include "bar/key_hold.h"
#include "platform/key_injection.h"

namespace kavo {

// button names the clicked button to the held keys. Says how the keys went.
platform::Injection SendButtonKeys(std::u16string_view line, const void* button,
                                   platform::KeyInjection& keys, KeyHold& hold);

}  // namespace kavo
