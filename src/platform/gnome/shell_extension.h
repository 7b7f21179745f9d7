#pragma once
// GNOME Shell's windows as the bar's shell extension reports them on the session bus (title,
// application id, process, focus, place), the call that activates one, typing keysyms through
// the extension's virtual keyboard, the stroke's buttons, and the seat's idle notices (from
// mutter's idle monitor, idle_monitor.h).
// GNOME offers none of it to ordinary programs; the extension offers it to the bar alone, from
// the moment the bar's window shows.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/wayland/window_source.h"

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace kavo::platform::gnome {

class ExtensionTypist;
class IdleMonitor;
class SessionLayout;

// The extension's name on the session bus and its interface.
inline constexpr char kExtensionBusName[] = "org.kavo.Shell";
inline constexpr char kExtensionPath[] = "/org/kavo/Shell";
inline constexpr char kExtensionInterface[] = "org.kavo.Shell1";
inline constexpr char kExtensionUuid[] = "kavo@kavo.org";

class ShellExtension final : public wayland::WindowSource {
 public:
  // What the session bus offers of GNOME Shell.
  enum class Offer {
    None,         // no GNOME Shell
    NoExtension,  // GNOME Shell, without the bar's extension answering
    All,
  };
  // Connects to the session bus; the extension's client when it answers, else nullptr and offer
  // says why.
  static std::unique_ptr<ShellExtension> Connect(Offer& offer);
  ~ShellExtension() override;
  ShellExtension(const ShellExtension&) = delete;
  ShellExtension& operator=(const ShellExtension&) = delete;

  std::uint64_t Activated() const override;
  const Window* Find(std::uint64_t handle) const override;
  bool Activate(std::uint64_t handle, int timeoutMs) override;
  wayland::Typist* Typer() override;
  std::string NoTyperReason() const override { return refusal_; }
  std::unique_ptr<wayland::IdleWatch> WatchIdle(std::uint32_t idleMs) override;
  bool IdleTellsStrokes() const override;
  std::unique_ptr<wayland::IdleWatch> WatchStrokes() override;
  int Descriptor() const override;
  void ReadNews() override;

  // Keeps the bar's window with this title above the others, on every workspace and at this
  // place, from the moment the extension knows the bar.
  void KeepBar(const std::string& title, int x, int y);
  // Asks the shell for the windows as they stand now, rather than waiting for its next news of
  // them (which the end of a drag may still be on its way in).
  void CatchUp();
  // Called when the shell reports the bar's window elsewhere than asked (the user dragged it).
  void OnBarMoved(std::function<void(int x, int y)> moved) { barMoved_ = std::move(moved); }
  // Calls a method of the extension and waits for its answer; false (and why) when it failed.
  // For the typist.
  bool Call(sd_bus_message* call, std::string& why);
  // A call of one of the extension's methods, to fill with arguments and give to Call.
  sd_bus_message* NewCall(const char* method);

 private:
  ShellExtension() = default;
  // Asks for the windows; the extension answers once the bar's window shows.
  void Watch();
  // Takes the window list a message carries.
  void TakeWindows(sd_bus_message* message);
  void SendKeepBar();
  // Reads what came; messages a waiting call took in are handled too.
  void Drain();
  void OnWatched(sd_bus_message* reply);
  void OnChanged(sd_bus_message* signal);
  void OnButtons(sd_bus_message* signal);
  void StopStrokeWatch();

  sd_bus* bus_ = nullptr;
  std::string extension_;      // the extension's unique name on the bus
  std::uint32_t version_ = 0;  // of the extension's interface
  bool repeatsCount_ = false;  // the shell takes a held key's repeats for the user's activity
  sd_bus_slot* watchCall_ = nullptr;
  sd_bus_slot* changed_ = nullptr;
  std::string refusal_;  // why the extension refused the bar, when it did
  bool known_ = false;   // the extension answered the first call: it knows the bar
  struct {
    std::string title;
    int x = 0, y = 0;
  } bar_;                    // the bar's window, once it shows
  bool barSettled_ = false;  // the shell has shown the bar where it was asked last
  std::function<void(int x, int y)> barMoved_;
  std::map<std::uint64_t, Window> windows_;  // by handle
  std::unique_ptr<SessionLayout> layout_;
  std::unique_ptr<ExtensionTypist> typer_;
  std::unique_ptr<IdleMonitor> idleMonitor_;
  // The extension's news of the stroke's buttons, and where it goes.
  sd_bus_slot* buttons_ = nullptr;
  wayland::IdleWatch* strokes_ = nullptr;
};

}  // namespace kavo::platform::gnome
