#pragma once
// The bar's account of its keys between Windows and the guardian: the guardian hears of every key
// before it goes down and of each that came up after; a key whose release Windows did not take
// (SendInput inserts fewer events than given when input is blocked, or the window in front is
// one Windows keeps the keys from) stays down on the account until a later try lets go of it.
// Needs no screen: the inputs go through the send call given.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/key_guard.h"
#include "platform/win32/key_inputs.h"

namespace kavo::platform::win32 {

class KeyLedger {
 public:
  // SendInput: how many of the inputs it inserted.
  using SendInputs = std::function<UINT(std::vector<INPUT>& inputs)>;
  KeyLedger(SendInputs send, KeyGuard& guard) : send_(std::move(send)), guard_(guard) {}

  // Sends the inputs (none where sending is not allowed), the guardian told of the keys they
  // press; sent says how many went. The keys they left down, last down first.
  std::vector<std::uint32_t> Send(std::vector<INPUT>& inputs, bool allowed, std::size_t& sent);
  // Keys left down that were to come up: let go of at the next chance.
  void KeepStuck(const std::vector<std::uint32_t>& codes);
  // Releases the codes in this order; those Windows does not take stay stuck. How many went.
  std::size_t Release(const std::vector<std::uint32_t>& order, const LayoutScanCodes& layout);
  // Lets go of the stuck keys, as far as Windows takes their releases now.
  void LetGoOfStuck(const LayoutScanCodes& layout);

 private:
  std::size_t Inserted(std::vector<INPUT>& inputs);

  SendInputs send_;
  KeyGuard& guard_;
  // In the order they are to come up.
  std::vector<std::uint32_t> stuck_;
};

}  // namespace kavo::platform::win32
