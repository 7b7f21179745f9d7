#include "platform/win32/key_inputs.h"

namespace kavo::platform::win32 {

INPUT Key(WORD vk, bool release) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  return input;
}

INPUT UnicodeKey(wchar_t c, bool release) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = c;
  input.ki.dwFlags = KEYEVENTF_UNICODE | (release ? KEYEVENTF_KEYUP : 0);
  return input;
}

std::uint32_t HeldCode(const INPUT& input) {
  if (input.ki.dwFlags & KEYEVENTF_UNICODE) return kUnicodeCode | input.ki.wScan;
  return input.ki.wVk;
}

std::vector<INPUT> ReleaseInputs(const std::vector<std::uint32_t>& codes) {
  std::vector<INPUT> inputs;
  inputs.reserve(codes.size());
  for (const std::uint32_t code : codes) {
    inputs.push_back((code & kUnicodeCode) ? UnicodeKey(static_cast<wchar_t>(code & 0xFFFF), true)
                                           : Key(static_cast<WORD>(code), true));
  }
  return inputs;
}

}  // namespace kavo::platform::win32
