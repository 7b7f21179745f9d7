#pragma once
// Key strokes as SendInput takes them, and the codes the bar and its guardian keep for keys held
// down: a virtual key, or a character marked as one. Nothing here touches the screen or input.

#include <windows.h>

#include <cstdint>
#include <vector>

namespace kavo::platform::win32 {

// Marks a held code that went down as a character rather than a virtual key.
inline constexpr std::uint32_t kUnicodeCode = 0x10000;

INPUT Key(WORD vk, bool release);
INPUT UnicodeKey(wchar_t c, bool release);
// The code a held key goes by.
std::uint32_t HeldCode(const INPUT& input);
// The releases of held codes, in the order given.
std::vector<INPUT> ReleaseInputs(const std::vector<std::uint32_t>& codes);

}  // namespace kavo::platform::win32
