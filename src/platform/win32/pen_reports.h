#pragma once
// A pen's (or a finger's) touch and lift as its digitizer reports them (raw input from a HID
// digitizer).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace kavo::platform::win32 {

// The digitizer page's usages that are on in one input report, as HidP_GetUsages finds them
// with the device's parsed descriptor; answers its status (HIDP_STATUS_*).
using DigitizerUsagesOn =
    std::function<long(std::span<const std::uint8_t> report, std::vector<std::uint16_t>& on)>;

// Whether the pen touches, after the reports of one WM_INPUT (count reports of report_size
// bytes each, oldest first); nothing when none of them says (another collection's report, a
// report Windows cannot read).
std::optional<bool> PenTouches(std::span<const std::uint8_t> reports, std::size_t report_size,
                               std::size_t count, const DigitizerUsagesOn& usages_on);

}  // namespace kavo::platform::win32
