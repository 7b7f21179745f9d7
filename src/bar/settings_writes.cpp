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
  nextRetryMs_ = std::min(2 * nextRetryMs_, kLastRetryMs);
  return wait;
}

}  // namespace kavo
