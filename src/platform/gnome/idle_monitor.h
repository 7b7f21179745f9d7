#pragma once
// mutter's idle monitor on the session bus: the seat's stillness and activity, for the held keys
// that end when the user has been still (where the shell's extension cannot tell the stroke's
// end itself).

#include <cstdint>
#include <memory>

#include "platform/wayland/window_source.h"

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace kavo::platform::gnome {

class IdleMonitor {
 public:
  // bus outlives the monitor.
  explicit IdleMonitor(sd_bus* bus) : bus_(bus) {}
  ~IdleMonitor();
  IdleMonitor(const IdleMonitor&) = delete;
  IdleMonitor& operator=(const IdleMonitor&) = delete;

  // Told each time the seat has been still for idleMs, and when it is active again; one watch at
  // a time (a new one ends the last). nullptr when the monitor does not answer.
  std::unique_ptr<wayland::IdleWatch> Watch(std::uint32_t idleMs);
  // The monitor's notice that a watch fired, as the bus delivers it.
  void OnFired(sd_bus_message* signal);

 private:
  void Stop();
  std::uint32_t AddWatch(const char* method, std::uint64_t intervalMs);

  sd_bus* bus_;
  sd_bus_slot* fired_ = nullptr;
  std::uint32_t idleWatchId_ = 0, activeWatchId_ = 0;
  wayland::IdleWatch* watch_ = nullptr;
};

}  // namespace kavo::platform::gnome
