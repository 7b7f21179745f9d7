// Keys as a keyboard makes them: every key the key file can name goes out with the scan code and
// the extended flag Windows documents for it on a US keyboard, whether the layout answers with
// the 0xE0 prefix (Windows) or without it (Wine).

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bindings/key_names.h"
#include "platform/win32/key_inputs.h"
#include "test_support.h"

namespace kavo {
namespace {

using platform::win32::Key;
using platform::win32::kUnicodeCode;
using platform::win32::LeftDown;
using platform::win32::ScanCode;
using platform::win32::ScanCodeOf;
using platform::win32::UnicodeKey;

struct Documented {
  std::u16string name;  // as the key file names the key
  WORD scan;
  bool extended;
};

// Windows' scan codes for a US keyboard (set 1 make codes; E0-prefixed keys are extended).
const Documented kKeyboard[] = {
    {u"Esc", 0x01, false},        {u"Tab", 0x0F, false},        {u"Space", 0x39, false},
    {u"Home", 0x47, true},        {u"End", 0x4F, true},         {u"PageUp", 0x49, true},
    {u"PageDown", 0x51, true},    {u"Win", 0x5B, true},         {u"Menu", 0x5D, true},
    {u"PrintScreen", 0x37, true}, {u"Pause", 0x45, false},      {u"CapsLock", 0x3A, false},
    {u"NumLock", 0x45, true},     {u"ScrollLock", 0x46, false}, {u"Num0", 0x52, false},
    {u"Num1", 0x4F, false},       {u"Num2", 0x50, false},       {u"Num3", 0x51, false},
    {u"Num4", 0x4B, false},       {u"Num5", 0x4C, false},       {u"Num6", 0x4D, false},
    {u"Num7", 0x47, false},       {u"Num8", 0x48, false},       {u"Num9", 0x49, false},
    {u"NumPlus", 0x4E, false},    {u"NumMinus", 0x4A, false},   {u"NumMultiply", 0x37, false},
    {u"NumDivide", 0x35, true},   {u"NumDecimal", 0x53, false}, {u"Delete", 0x53, true},
    {u"Insert", 0x52, true},      {u"Back", 0x0E, false},       {u"Left", 0x4B, true},
    {u"Right", 0x4D, true},       {u"Up", 0x48, true},          {u"Down", 0x50, true},
    {u"Shift", 0x2A, false},      {u"Alt", 0x38, false},        {u"Enter", 0x1C, false},
    {u"Ctrl", 0x1D, false},       {u"F1", 0x3B, false},         {u"F10", 0x44, false},
    {u"F11", 0x57, false},        {u"F12", 0x58, false},        {u"F13", 0x64, false},
    {u"F24", 0x76, false},        {u"A", 0x1E, false},          {u"Z", 0x2C, false},
    {u"0", 0x0B, false},          {u"9", 0x0A, false},
};

// A US layout as MapVirtualKeyExW(vk, MAPVK_VK_TO_VSC_EX) answers on Windows: prefixed keys with
// 0xE0 or 0xE1 in the high byte, Print Screen as System Request. Wine answers the low byte alone.
UINT WindowsAnswer(WORD vk) {
  static const std::map<WORD, UINT> prefixed = {
      {VK_PAUSE, 0xE11D}, {VK_SNAPSHOT, 0x54}, {VK_DIVIDE, 0xE035}, {VK_NUMLOCK, 0xE045},
      {VK_LWIN, 0xE05B},  {VK_APPS, 0xE05D},   {VK_HOME, 0xE047},   {VK_END, 0xE04F},
      {VK_PRIOR, 0xE049}, {VK_NEXT, 0xE051},   {VK_INSERT, 0xE052}, {VK_DELETE, 0xE053},
      {VK_LEFT, 0xE04B},  {VK_RIGHT, 0xE04D},  {VK_UP, 0xE048},     {VK_DOWN, 0xE050}};
  if (const auto it = prefixed.find(vk); it != prefixed.end()) return it->second;
  for (const Documented& key : kKeyboard) {
    if (static_cast<WORD>(*KeyNameToCode(key.name) & 0xFF) == vk) return key.scan;
  }
  return 0;
}
UINT WineAnswer(WORD vk) {
  return vk == VK_PAUSE ? 0x45 : WindowsAnswer(vk) & 0xFF;
}

TEST(KeyInputs, EveryNamedKeyHasTheScanCodeAndExtendedFlagOfAKeyboard) {
  for (const auto& layout : {&WindowsAnswer, &WineAnswer}) {
    for (const Documented& key : kKeyboard) {
      const auto vk = static_cast<WORD>(*KeyNameToCode(key.name) & 0xFF);
      const ScanCode scan = ScanCodeOf(vk, layout);
      EXPECT_EQ(scan.code, key.scan) << test::U8(key.name);
      EXPECT_EQ(scan.extended, key.extended) << test::U8(key.name);
      // Down and up alike: the virtual key, its scan code and the flag.
      for (const bool release : {false, true}) {
        const INPUT input = Key(vk, release, layout);
        EXPECT_EQ(input.ki.wVk, vk);
        EXPECT_EQ(input.ki.wScan, key.scan);
        EXPECT_EQ(input.ki.dwFlags,
                  (release ? KEYEVENTF_KEYUP : 0u) | (key.extended ? KEYEVENTF_EXTENDEDKEY : 0u))
            << test::U8(key.name);
      }
    }
  }
  // The right-hand modifiers are extended too; a key the layout lacks keeps scan code 0.
  EXPECT_TRUE(ScanCodeOf(VK_RCONTROL, &WineAnswer).extended);
  EXPECT_TRUE(ScanCodeOf(VK_RMENU, &WineAnswer).extended);
  EXPECT_EQ(ScanCodeOf(VK_OEM_8, &WindowsAnswer).code, 0);
}

// What a SendInput cut short after `inserted` inputs leaves down: the keys that went down and
// whose release did not go, last down first.
TEST(KeyInputs, WhatASendCutShortLeftDownIsWhatWentDownWithoutItsRelease) {
  const auto key = [](WORD vk, bool up) { return Key(vk, up, &WindowsAnswer); };
  // Ctrl+Shift+Z, then A.
  const std::vector<INPUT> inputs = {
      key(VK_CONTROL, false), key(VK_SHIFT, false),  key('Z', false), key('Z', true),
      key(VK_SHIFT, true),    key(VK_CONTROL, true), key('A', false), key('A', true)};
  const std::map<std::size_t, std::vector<std::uint32_t>> cases = {
      {0, {}},
      {1, {VK_CONTROL}},
      {3, {'Z', VK_SHIFT, VK_CONTROL}},
      {4, {VK_SHIFT, VK_CONTROL}},
      {6, {}},
      {7, {'A'}},
      {8, {}},
      {100, {}},
  };
  for (const auto& [inserted, left] : cases) {
    EXPECT_EQ(LeftDown(inputs, inserted), left) << inserted << " inserted";
  }
  // A character sent as itself goes by its own code.
  const std::vector<INPUT> character = {UnicodeKey(L'\u3042', false), UnicodeKey(L'\u3042', true)};
  EXPECT_EQ(LeftDown(character, 1), std::vector<std::uint32_t>{kUnicodeCode | 0x3042});
}

}  // namespace
}  // namespace kavo
