#include "platform/win32/pen_reports.h"

#include <algorithm>

namespace kavo::platform::win32 {
namespace {

// HID usage tables, digitizer page: the tip touching, and the eraser end touching (a pen turned
// over reports Eraser, not Tip Switch).
constexpr std::uint16_t kTipSwitch = 0x42;
constexpr std::uint16_t kEraser = 0x45;
// HIDP_STATUS_SUCCESS (hidpi.h).
constexpr long kHidSuccess = 0x00110000;

}  // namespace

std::optional<bool> PenTouches(std::span<const std::uint8_t> reports, std::size_t report_size,
                               std::size_t count, const DigitizerUsagesOn& usages_on) {
  std::optional<bool> touches;
  if (report_size == 0) return touches;
  count = std::min(count, reports.size() / report_size);
  std::vector<std::uint16_t> on;
  for (std::size_t i = 0; i < count; ++i) {
    on.clear();
    // A report of another collection (INCOMPATIBLE_REPORT_ID), one without the pen's buttons
    // (USAGE_NOT_FOUND) or one Windows cannot read says nothing of the tip: the next does.
    if (usages_on(reports.subspan(i * report_size, report_size), on) != kHidSuccess) continue;
    touches =
        std::ranges::any_of(on, [](std::uint16_t u) { return u == kTipSwitch || u == kEraser; });
  }
  return touches;
}

}  // namespace kavo::platform::win32
