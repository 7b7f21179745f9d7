#include "platform/win32/key_ledger.h"

#include <algorithm>

namespace kavo::platform::win32 {

std::size_t KeyLedger::Inserted(std::vector<INPUT>& inputs) {
  if (inputs.empty()) return 0;
  return std::min<std::size_t>(send_(inputs), inputs.size());
}

std::vector<std::uint32_t> KeyLedger::Send(std::vector<INPUT>& inputs, bool allowed,
                                           std::size_t& sent) {
  std::vector<std::uint32_t> pressed;
  for (const INPUT& input : inputs) {
    if (!(input.ki.dwFlags & KEYEVENTF_KEYUP)) pressed.push_back(HeldCode(input));
  }
  guard_.Pressing(pressed);
  sent = allowed ? Inserted(inputs) : 0;
  const std::vector<std::uint32_t> left = LeftDown(inputs, sent);
  // Up again, or never down: each key once for each time it stays down.
  for (const std::uint32_t code : left) {
    if (const auto at = std::ranges::find(pressed, code); at != pressed.end()) pressed.erase(at);
  }
  guard_.Released(pressed);
  return left;
}

void KeyLedger::KeepStuck(const std::vector<std::uint32_t>& codes) {
  stuck_.insert(stuck_.end(), codes.begin(), codes.end());
}

std::size_t KeyLedger::Release(const std::vector<std::uint32_t>& order,
                               const LayoutScanCodes& layout) {
  std::vector<INPUT> inputs = ReleaseInputs(order, layout);
  const auto sent = static_cast<long>(Inserted(inputs));
  guard_.Released({order.begin(), order.begin() + sent});
  KeepStuck({order.begin() + sent, order.end()});
  return static_cast<std::size_t>(sent);
}

void KeyLedger::LetGoOfStuck(const LayoutScanCodes& layout) {
  if (stuck_.empty()) return;
  std::vector<INPUT> inputs = ReleaseInputs(stuck_, layout);
  const auto sent = static_cast<long>(Inserted(inputs));
  guard_.Released({stuck_.begin(), stuck_.begin() + sent});
  stuck_.erase(stuck_.begin(), stuck_.begin() + sent);
}

}  // namespace kavo::platform::win32
