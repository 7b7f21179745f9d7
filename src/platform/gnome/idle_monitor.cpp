#include "platform/gnome/idle_monitor.h"

#include <systemd/sd-bus.h>

namespace kavo::platform::gnome {
namespace {

constexpr char kPath[] = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr char kInterface[] = "org.gnome.Mutter.IdleMonitor";

int Fired(sd_bus_message* message, void* monitor, sd_bus_error*) {
  static_cast<IdleMonitor*>(monitor)->OnFired(message);
  return 0;
}

}  // namespace

IdleMonitor::~IdleMonitor() {
  Stop();
  sd_bus_slot_unref(fired_);
}

std::uint32_t IdleMonitor::AddWatch(const char* method, std::uint64_t intervalMs) {
  sd_bus_message* reply = nullptr;
  const int sent = intervalMs > 0 ? sd_bus_call_method(bus_, kInterface, kPath, kInterface, method,
                                                       nullptr, &reply, "t", intervalMs)
                                  : sd_bus_call_method(bus_, kInterface, kPath, kInterface, method,
                                                       nullptr, &reply, "");
  std::uint32_t id = 0;
  const bool read = sent >= 0 && sd_bus_message_read(reply, "u", &id) >= 0;
  sd_bus_message_unref(reply);
  return read ? id : 0;
}

// The monitor fires a watch for stillness each time the seat has been still that long, and one
// for activity once: it is asked again after each stillness.
std::unique_ptr<wayland::IdleWatch> IdleMonitor::Watch(std::uint32_t idleMs) {
  Stop();
  if (!fired_ && sd_bus_match_signal(bus_, &fired_, nullptr, kPath, kInterface, "WatchFired",
                                     &Fired, this) < 0) {
    return nullptr;
  }
  idleWatchId_ = AddWatch("AddIdleWatch", idleMs);
  if (idleWatchId_ == 0) return nullptr;
  auto watch = wayland::IdleWatch::Fed([this] { Stop(); });
  watch_ = watch.get();
  return watch;
}

void IdleMonitor::OnFired(sd_bus_message* signal) {
  std::uint32_t id = 0;
  if (!watch_ || sd_bus_message_read(signal, "u", &id) < 0 || id == 0) return;
  if (id == idleWatchId_) {
    watch_->Feed(true);
    activeWatchId_ = AddWatch("AddUserActiveWatch", 0);
  } else if (id == activeWatchId_) {
    activeWatchId_ = 0;
    watch_->Feed(false);
  }
}

void IdleMonitor::Stop() {
  watch_ = nullptr;
  for (std::uint32_t* id : {&idleWatchId_, &activeWatchId_}) {
    if (*id != 0) {
      sd_bus_call_method_async(bus_, nullptr, kInterface, kPath, kInterface, "RemoveWatch", nullptr,
                               nullptr, "u", *id);
      *id = 0;
    }
  }
  sd_bus_flush(bus_);
}

}  // namespace kavo::platform::gnome
