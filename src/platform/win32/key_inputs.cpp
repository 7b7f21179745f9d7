#include "platform/win32/key_inputs.h"

#include <algorithm>
#include <iterator>

namespace kavo::platform::win32 {
namespace {

// The keys a keyboard sends with the 0xE0 prefix. Kept here rather than read from the layout's
// answer: Wine's layouts answer without the prefix, and a key sent without the flag is another
// key (Left without it is the keypad's 4 when NumLock is on).
constexpr WORD kExtendedKeys[] = {
    VK_CANCEL,
    VK_PRIOR,
    VK_NEXT,
    VK_END,
    VK_HOME,
    VK_LEFT,
    VK_UP,
    VK_RIGHT,
    VK_DOWN,
    VK_SNAPSHOT,
    VK_INSERT,
    VK_DELETE,
    VK_LWIN,
    VK_RWIN,
    VK_APPS,
    VK_SLEEP,
    VK_DIVIDE,
    VK_NUMLOCK,
    VK_RCONTROL,
    VK_RMENU,
    VK_BROWSER_BACK,
    VK_BROWSER_FORWARD,
    VK_BROWSER_REFRESH,
    VK_BROWSER_STOP,
    VK_BROWSER_SEARCH,
    VK_BROWSER_FAVORITES,
    VK_BROWSER_HOME,
    VK_VOLUME_MUTE,
    VK_VOLUME_DOWN,
    VK_VOLUME_UP,
    VK_MEDIA_NEXT_TRACK,
    VK_MEDIA_PREV_TRACK,
    VK_MEDIA_STOP,
    VK_MEDIA_PLAY_PAUSE,
    VK_LAUNCH_MAIL,
    VK_LAUNCH_MEDIA_SELECT,
    VK_LAUNCH_APP1,
    VK_LAUNCH_APP2,
};

}  // namespace

ScanCode ScanCodeOf(WORD vk, const LayoutScanCodes& layout) {
  // Pause makes E1 1D 45 and Print Screen E0 2A E0 37; Windows reports them as 45 and E0 37,
  // which the layouts do not answer (E1 1D, and 54, System Request, Print Screen with Alt).
  if (vk == VK_PAUSE) return {0x45, false};
  if (vk == VK_SNAPSHOT) return {0x37, true};
  const bool extended =
      std::find(std::begin(kExtendedKeys), std::end(kExtendedKeys), vk) != std::end(kExtendedKeys);
  return {static_cast<WORD>(layout(vk) & 0xFF), extended};
}

INPUT Key(WORD vk, bool release, const LayoutScanCodes& layout) {
  const ScanCode scan = ScanCodeOf(vk, layout);
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = scan.code;
  input.ki.dwFlags = (release ? KEYEVENTF_KEYUP : 0) | (scan.extended ? KEYEVENTF_EXTENDEDKEY : 0);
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

std::vector<INPUT> ReleaseInputs(const std::vector<std::uint32_t>& codes,
                                 const LayoutScanCodes& layout) {
  std::vector<INPUT> inputs;
  inputs.reserve(codes.size());
  for (const std::uint32_t code : codes) {
    inputs.push_back((code & kUnicodeCode) ? UnicodeKey(static_cast<wchar_t>(code & 0xFFFF), true)
                                           : Key(static_cast<WORD>(code), true, layout));
  }
  return inputs;
}

std::vector<std::uint32_t> LeftDown(const std::vector<INPUT>& inputs, std::size_t inserted) {
  std::vector<std::uint32_t> down;
  for (std::size_t i = 0; i < inserted && i < inputs.size(); ++i) {
    const std::uint32_t code = HeldCode(inputs[i]);
    if (!(inputs[i].ki.dwFlags & KEYEVENTF_KEYUP)) {
      down.push_back(code);
    } else if (const auto last = std::find(down.rbegin(), down.rend(), code); last != down.rend()) {
      down.erase(std::next(last).base());
    }
  }
  return {down.rbegin(), down.rend()};
}

}  // namespace kavo::platform::win32
