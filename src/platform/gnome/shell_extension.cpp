#include "platform/gnome/shell_extension.h"

#include <cstdio>
#include <cstdlib>

#include <systemd/sd-bus.h>
#include <unistd.h>

#include "platform/gnome/extension_typist.h"
#include "platform/gnome/idle_monitor.h"
#include "platform/gnome/session_layout.h"

namespace kavo::platform::gnome {
namespace {

// The extension answers the first call once the bar's window shows, which waits for the toolkit
// at start-up: longer than any start takes, even on a busy machine.
constexpr std::uint64_t kWatchTimeoutUs = 120'000'000;
// Any other call is answered at once; a shell that takes longer is stuck.
constexpr std::uint64_t kCallTimeoutUs = 5'000'000;
// Catching up is worth a short wait only: it comes as the program ends (which must end within a
// second) or as a drag begins, and without it the bar keeps what the shell told it last.
constexpr std::uint64_t kCatchUpTimeoutUs = 250'000;
// A handle's top bit is set (window_source.h); the shell numbers windows from 1.
constexpr std::uint64_t kHandleBit = std::uint64_t{1} << 63;

// Frees what sd-bus gave, when the scope ends.
struct Unref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, Unref>;

// A bus callback that hands the message to a member of the object given as its data.
template <auto member>
int Deliver(sd_bus_message* message, void* data, sd_bus_error*) {
  (static_cast<ShellExtension*>(data)->*member)(message);
  return 0;
}

// Whether the session bus has a connection that owns this name.
bool HasOwner(sd_bus* bus, const char* name) {
  sd_bus_message* reply = nullptr;
  if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s", name) < 0) {
    return false;
  }
  Message owned(reply);
  int has = 0;
  return sd_bus_message_read(reply, "b", &has) >= 0 && has;
}

// The shell's major version (48 of "48.7"); 0 when it does not say.
int ShellMajorVersion(sd_bus* bus) {
  char* version = nullptr;
  if (sd_bus_get_property_string(bus, "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell",
                                 "ShellVersion", nullptr, &version) < 0) {
    return 0;
  }
  const int major = std::atoi(version);
  std::free(version);
  return major;
}

}  // namespace

std::unique_ptr<ShellExtension> ShellExtension::Connect(Offer& offer) {
  offer = Offer::None;
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return nullptr;
  std::unique_ptr<ShellExtension> extension(new ShellExtension);
  extension->bus_ = bus;
  if (!HasOwner(bus, "org.gnome.Shell")) return nullptr;
  offer = Offer::NoExtension;
  sd_bus_message* reply = nullptr;
  if (sd_bus_call_method(bus, kExtensionBusName, kExtensionPath, kExtensionInterface, "Hello",
                         nullptr, &reply, "") < 0) {
    return nullptr;
  }
  Message hello(reply);
  std::uint32_t version = 0;
  const char* sender = sd_bus_message_get_sender(reply);
  if (sd_bus_message_read(reply, "u", &version) < 0 || version < 1 || !sender) return nullptr;
  extension->extension_ = sender;
  extension->version_ = version;
  // GNOME Shell 43 repeats a held virtual key without counting the repeats as the user's
  // activity; 48 counts them, as KWin does (measured: the idle time stays under the repeat
  // interval while the key is down). The shells between are taken to be as 48.
  extension->repeatsCount_ = ShellMajorVersion(bus) > 43;
  if (sd_bus_match_signal(bus, &extension->changed_, nullptr, kExtensionPath, kExtensionInterface,
                          "Changed", &Deliver<&ShellExtension::OnChanged>, extension.get()) < 0) {
    return nullptr;
  }
  extension->Watch();
  offer = Offer::All;
  return extension;
}

ShellExtension::~ShellExtension() {
  typer_.reset();  // its keys come up while the bus is there
  idleMonitor_.reset();
  StopStrokeWatch();
  sd_bus_slot_unref(buttons_);
  sd_bus_slot_unref(watchCall_);
  sd_bus_slot_unref(changed_);
  sd_bus_flush_close_unref(bus_);
}

void ShellExtension::Watch() {
  Message call(NewCall("Watch"));
  sd_bus_slot_unref(watchCall_);
  watchCall_ = nullptr;
  if (!call || sd_bus_call_async(bus_, &watchCall_, call.get(),
                                 &Deliver<&ShellExtension::OnWatched>, this, kWatchTimeoutUs) < 0) {
    refusal_ = "The bar could not ask GNOME Shell's Kavo extension for the windows.";
  }
}

void ShellExtension::OnWatched(sd_bus_message* reply) {
  watchCall_ = sd_bus_slot_unref(watchCall_);
  if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
    // A start so slow that the extension gave up waiting for the window: ask again.
    if (sd_bus_error_has_name(error, SD_BUS_ERROR_NO_REPLY) ||
        sd_bus_error_has_name(error, SD_BUS_ERROR_TIMEOUT)) {
      Watch();
    } else {
      refusal_ = std::string("GNOME Shell's Kavo extension refused the bar: ") +
                 (error->message ? error->message : error->name);
      std::fprintf(stderr, "Kavo: %s\n", refusal_.c_str());
    }
    return;
  }
  refusal_.clear();
  known_ = true;
  TakeWindows(reply);
  if (!bar_.title.empty()) SendKeepBar();
}

void ShellExtension::OnChanged(sd_bus_message* signal) {
  const char* sender = sd_bus_message_get_sender(signal);
  if (sender && sender == extension_) TakeWindows(signal);
}

void ShellExtension::TakeWindows(sd_bus_message* message) {
  if (sd_bus_message_enter_container(message, 'a', "(tssubiiii)") < 0) return;
  std::map<std::uint64_t, Window> windows;
  const std::int64_t ownPid = ::getpid();
  while (sd_bus_message_enter_container(message, 'r', "tssubiiii") > 0) {
    std::uint64_t id = 0;
    const char* title = "";
    const char* appId = "";
    std::uint32_t pid = 0;
    int focused = 0;
    Window window;
    if (sd_bus_message_read(message, "tssubiiii", &id, &title, &appId, &pid, &focused, &window.x,
                            &window.y, &window.width, &window.height) < 0) {
      return;
    }
    sd_bus_message_exit_container(message);
    window.title = title;
    window.appId = appId;
    window.pid = pid;
    window.own = pid != 0 && pid == ownPid;
    window.activated = focused != 0;
    windows.emplace(id | kHandleBit, std::move(window));
  }
  sd_bus_message_exit_container(message);
  windows_ = std::move(windows);
  // Once the shell has put the bar where it was asked, a place elsewhere is the user's drag;
  // before, it is the shell's own placement, which the request is still on its way to change.
  for (const auto& [handle, window] : windows_) {
    if (!window.own || window.title != bar_.title || bar_.title.empty()) continue;
    if (window.x == bar_.x && window.y == bar_.y) {
      barSettled_ = true;
    } else if (barSettled_) {
      bar_.x = window.x;
      bar_.y = window.y;
      if (barMoved_) barMoved_(window.x, window.y);
    }
  }
}

std::uint64_t ShellExtension::Activated() const {
  for (const auto& [handle, window] : windows_) {
    if (window.activated) return handle;
  }
  return 0;
}

const ShellExtension::Window* ShellExtension::Find(std::uint64_t handle) const {
  const auto it = windows_.find(handle);
  return it != windows_.end() ? &it->second : nullptr;
}

// The bar had the focus for the click: the target is activated every time, and the extension
// answers once the shell gave it the focus.
bool ShellExtension::Activate(std::uint64_t handle, int timeoutMs) {
  if (!windows_.count(handle)) return false;
  Message call(NewCall("Activate"));
  if (!call || sd_bus_message_append(call.get(), "tu", handle & ~kHandleBit,
                                     static_cast<std::uint32_t>(timeoutMs)) < 0) {
    return false;
  }
  sd_bus_message* reply = nullptr;
  const int sent = sd_bus_call(bus_, call.get(), kCallTimeoutUs, nullptr, &reply);
  Message answer(reply);
  int focused = 0;
  if (sent < 0 || sd_bus_message_read(reply, "b", &focused) < 0 || !focused) {
    Drain();
    return false;
  }
  // Changes that came before the answer are older than it.
  Drain();
  for (auto& [other, window] : windows_) window.activated = other == handle;
  return true;
}

wayland::Typist* ShellExtension::Typer() {
  if (!typer_) {
    layout_ = SessionLayout::Connect();
    typer_ = std::make_unique<ExtensionTypist>(
        *this, [this] { return layout_ ? layout_->Layout() : nullptr; });
  }
  return typer_.get();
}

sd_bus_message* ShellExtension::NewCall(const char* method) {
  sd_bus_message* call = nullptr;
  if (sd_bus_message_new_method_call(bus_, &call, extension_.c_str(), kExtensionPath,
                                     kExtensionInterface, method) < 0) {
    return nullptr;
  }
  return call;
}

bool ShellExtension::Call(sd_bus_message* call, std::string& why) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int sent = sd_bus_call(bus_, call, kCallTimeoutUs, &error, &reply);
  sd_bus_message_unref(reply);
  if (sent < 0) {
    why = std::string("GNOME Shell's Kavo extension did not type: ") +
          (error.message ? error.message : "it does not answer") + ".";
  }
  sd_bus_error_free(&error);
  Drain();
  return sent >= 0;
}

void ShellExtension::CatchUp() {
  if (!known_) return;
  Message call(NewCall("Watch"));  // the admitted bar's Watch answers with the windows at once
  sd_bus_message* reply = nullptr;
  if (call && sd_bus_call(bus_, call.get(), kCatchUpTimeoutUs, nullptr, &reply) >= 0) {
    Drain();  // news that came before the answer is older than it
    TakeWindows(reply);
  }
  sd_bus_message_unref(reply);
}

void ShellExtension::KeepBar(const std::string& title, int x, int y) {
  bar_ = {title, x, y};
  barSettled_ = false;
  if (known_) SendKeepBar();
}

// Sent without waiting: the extension keeps it for the window, shown or not.
void ShellExtension::SendKeepBar() {
  Message call(NewCall("KeepBar"));
  if (!call || sd_bus_message_append(call.get(), "sii", bar_.title.c_str(), bar_.x, bar_.y) < 0) {
    return;
  }
  sd_bus_send(bus_, call.get(), nullptr);
  sd_bus_flush(bus_);
}

std::unique_ptr<wayland::IdleWatch> ShellExtension::WatchIdle(std::uint32_t idleMs) {
  if (!idleMonitor_) idleMonitor_ = std::make_unique<IdleMonitor>(bus_);
  return idleMonitor_->Watch(idleMs);
}

// While the bar holds a repeating key on a shell that counts its repeats, the seat never stays
// idle: the end of a stroke cannot be told, and the keys stay down until the bar lets go of them.
bool ShellExtension::IdleTellsStrokes() const {
  return !repeatsCount_ || !typer_ || !layout_ || layout_->RepeatRate() <= 0 ||
         !typer_->HoldsRepeatingKey();
}

// The extension tells the stroke's buttons from its second version on; an older one (a bar
// updated while the shell runs its old copy) leaves the idle watch.
std::unique_ptr<wayland::IdleWatch> ShellExtension::WatchStrokes() {
  StopStrokeWatch();
  if (version_ < 2 || !known_) return nullptr;
  if (!buttons_ &&
      sd_bus_match_signal(bus_, &buttons_, extension_.c_str(), kExtensionPath, kExtensionInterface,
                          "Buttons", &Deliver<&ShellExtension::OnButtons>, this) < 0) {
    return nullptr;
  }
  Message call(NewCall("WatchButtons"));
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  const int asked = call && sd_bus_message_append(call.get(), "b", 1) >= 0
                        ? sd_bus_call(bus_, call.get(), kCallTimeoutUs, &error, &reply)
                        : -1;
  sd_bus_message_unref(reply);
  if (asked < 0) {
    std::fprintf(stderr,
                 "Kavo: GNOME Shell's Kavo extension does not tell the stroke's end (%s); a held "
                 "key comes up once the seat has been still.\n",
                 error.message ? error.message : "no answer");
  }
  sd_bus_error_free(&error);
  Drain();
  if (asked < 0) return nullptr;
  auto watch = wayland::IdleWatch::Fed([this] { StopStrokeWatch(); });
  strokes_ = watch.get();
  return watch;
}

void ShellExtension::OnButtons(sd_bus_message* signal) {
  const char* sender = sd_bus_message_get_sender(signal);
  int down = 0;
  if (!strokes_ || !sender || sender != extension_ || sd_bus_message_read(signal, "b", &down) < 0)
    return;
  strokes_->Feed(!down);  // down: the seat is active; all up: the stroke is over
}

void ShellExtension::StopStrokeWatch() {
  if (!strokes_) return;
  strokes_ = nullptr;
  Message call(NewCall("WatchButtons"));
  if (call && sd_bus_message_append(call.get(), "b", 0) >= 0) {
    sd_bus_call_async(bus_, nullptr, call.get(), nullptr, nullptr, kCallTimeoutUs);
  }
}

int ShellExtension::Descriptor() const {
  return sd_bus_get_fd(bus_);
}

void ShellExtension::Drain() {
  while (sd_bus_process(bus_, nullptr) > 0) {
  }
}

void ShellExtension::ReadNews() {
  Drain();
}

}  // namespace kavo::platform::gnome
