/*
 * Write chooses the box or the quiet path by whether writes are already failing, then Written
 * resets the wait or Failed returns it and doubles the next one.
 */
#include "bar/settings_writes.h"

#include <algorithm>

namespace kavo {

void SettingsWrites::Written() {
  failing_ = false;
  nextRetryMs_ = kFirstRetryMs;
}

int SettingsWrites::Failed() {
  failing_ = true;
  const int wait = nextRetryMs_;
  // The waits go 30000, 60000, 120000, 240000 and 480000, then stay at 600000.
  nextRetryMs_ = std::min(2 * nextRetryMs_, kLastRetryMs);
  return wait;
}

int SettingsWrites::Write(const std::function<bool()>& writeWithBox,
                          const std::function<bool()>& writeQuietly,
                          const std::function<void()>& sayKept) {
  bool written = false;
  if (TellWithBox()) {
    written = writeWithBox();
  } else {
    written = writeQuietly();
    if (!written) sayKept();
  }
  if (!written) return Failed();
  Written();
  return 0;
}

}  // namespace kavo
