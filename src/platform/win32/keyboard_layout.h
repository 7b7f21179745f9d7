#pragma once
// The keyboard layout the keys are typed on: the layout of the window in front (each thread has
// its own), the scan codes it gives the virtual keys, and the keys that type a character on it.

#include <windows.h>

#include <vector>

#include "platform/win32/key_inputs.h"

namespace kavo::platform::win32 {

// The keys that type a character on a layout: its key and the modifiers it needs.
struct CharacterKeys {
  WORD vk = 0;
  std::vector<WORD> modifiers;
  bool found = false;
};

HKL LayoutInFront();
LayoutScanCodes ScanCodesOf(HKL layout);
CharacterKeys KeysFor(wchar_t c, HKL layout);

}  // namespace kavo::platform::win32
