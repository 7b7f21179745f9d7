#pragma once
// Key strokes as SendInput takes them, and the codes the bar and its guardian keep for keys held
// down: a virtual key, or a character marked as one. Nothing here touches the screen or input.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kavo::platform::win32 {

// Marks a held code that went down as a character rather than a virtual key.
inline constexpr std::uint32_t kUnicodeCode = 0x10000;

// What a program that reads more than the virtual key sees of a key (WM_KEYDOWN's lParam, raw
// input): its scan code and whether it is one of the keyboard's extended keys.
struct ScanCode {
  WORD code = 0;
  bool extended = false;
};
// A keyboard layout's scan code for a virtual key, as MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC_EX,
// layout) answers: 0xE0 or 0xE1 in the high byte for a prefixed key, 0 for a key it lacks.
using LayoutScanCodes = std::function<UINT(WORD vk)>;
// The scan code and extended flag a keyboard with that layout makes for the key.
ScanCode ScanCodeOf(WORD vk, const LayoutScanCodes& layout);

// A virtual key with the scan code the layout gives it, as a keyboard would send it.
INPUT Key(WORD vk, bool release, const LayoutScanCodes& layout);
INPUT UnicodeKey(wchar_t c, bool release);
// The code a held key goes by.
std::uint32_t HeldCode(const INPUT& input);
// The releases of held codes, in the order given.
std::vector<INPUT> ReleaseInputs(const std::vector<std::uint32_t>& codes,
                                 const LayoutScanCodes& layout);

// What SendInput left down when it inserted only the first `inserted` of the inputs (input
// another program blocked, or a window Windows keeps the keys from): the keys that went down
// there and whose release was not inserted, in the order they are to come up.
std::vector<std::uint32_t> LeftDown(const std::vector<INPUT>& inputs, std::size_t inserted);

}  // namespace kavo::platform::win32
