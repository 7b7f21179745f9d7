#pragma once
// Keys into the target on Windows: each binding's keys in one SendInput, as the layout of the
// window in front types them, only once the target is in front and never to a program with
// more rights than the bar; the guardian told of every key before it goes down.

#include "platform/key_guard.h"
#include "platform/key_injection.h"
#include "platform/win32/key_ledger.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/window_tracking_win32.h"

namespace kavo::platform::win32 {

class Win32Keys final : public KeyInjection {
 public:
  Win32Keys(const InputCalls& calls, KeyGuard& guard, const Win32Tracking& tracking)
      : ledger_(calls.send, guard), tracking_(tracking) {}
  // Keys Windows kept down come up as the bar ends.
  ~Win32Keys() override;

  Injection SendKeys(const std::vector<KeyStroke>& strokes) override;
  Injection PressKeys(const std::vector<KeyStroke>& keys, HeldKeys& held) override;
  Injection ReleaseKeys(const HeldKeys& held) override;

 private:
  Injection MaySend(const LayoutScanCodes& scans);

  KeyLedger ledger_;
  const Win32Tracking& tracking_;
};

}  // namespace kavo::platform::win32
