/*
 * Reads keyboard layouts: the layout of the foreground window's thread, a virtual key's extended
 * scan code on a layout, and the key and modifiers that type a character on it.
 */
#include "platform/win32/keyboard_layout.h"

namespace kavo::platform::win32 {

HKL LayoutInFront() {
  return GetKeyboardLayout(GetWindowThreadProcessId(GetForegroundWindow(), nullptr));
}

LayoutScanCodes ScanCodesOf(HKL layout) {
  return [layout](WORD vk) { return MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC_EX, layout); };
}

CharacterKeys KeysFor(wchar_t c, HKL layout) {
  CharacterKeys keys;
  const SHORT scan = VkKeyScanExW(c, layout);
  // No key on the layout types the character, so found stays false and there are no modifiers.
  if (scan == -1) return keys;
  keys.vk = LOBYTE(scan);
  const BYTE shift = HIBYTE(scan);
  if (shift & 1) keys.modifiers.push_back(VK_SHIFT);
  if (shift & 2) keys.modifiers.push_back(VK_CONTROL);
  if (shift & 4) keys.modifiers.push_back(VK_MENU);
  keys.found = true;
  return keys;
}

}  // namespace kavo::platform::win32
