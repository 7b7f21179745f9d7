#pragma once
// The names by which the bar finds the user's running bar on Windows.

#include <string>
#include <string_view>

namespace kavo::platform::win32 {

// The signed-in user's security identifier as text ("S-1-5-21-..."); empty if the process token
// cannot be read.
std::u16string UserSid();
// The later-start pipe of a user's bar for a settings folder's key.
std::u16string ChannelNameFor(std::u16string_view sid, std::u16string_view key);

}  // namespace kavo::platform::win32
