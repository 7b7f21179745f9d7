#pragma once
// How the bar tells of a settings file it cannot write, and when it tries again: a box the first
// time (a box at every drag would stand in the user's way), the strip and standard error while
// the failure lasts, and another try after a while, each wait twice the last up to a ceiling,
// until a write succeeds.

#include <functional>

namespace kavo {

class SettingsWrites {
 public:
  static constexpr int kFirstRetryMs = 30000;
  static constexpr int kLastRetryMs = 600000;

  // Whether a failure of the next write is told with a box (else on the strip).
  bool TellWithBox() const { return !failing_; }
  // The write succeeded: the next failure is news again.
  void Written();
  // The write failed: how long until the next try.
  int Failed();

  // One write, told as above: writeWithBox and writeQuietly each write and say whether it
  // worked (the first telling a failure with a box, the second on standard error); sayKept puts
  // the failure on the strip. 0 when written, else how long until the next try.
  int Write(const std::function<bool()>& writeWithBox, const std::function<bool()>& writeQuietly,
            const std::function<void()>& sayKept);

 private:
  bool failing_ = false;
  int nextRetryMs_ = kFirstRetryMs;
};

}  // namespace kavo
