#include "platform/gnome/gnome_desktop.h"

#include <optional>

#include "platform/gnome/keep_above_shell.h"
#include "platform/gnome/shell_extension.h"
#include "platform/wayland/toplevel_desktop.h"

namespace kavo::platform::gnome {
namespace {

// The connection ProbeGnome made, which the backend takes over, and what it found.
std::unique_ptr<ShellExtension> probed;
std::optional<GnomeOffer> probedOffer;

}  // namespace

GnomeOffer ProbeGnome() {
  if (!probedOffer) {
    ShellExtension::Offer offer = ShellExtension::Offer::None;
    probed = ShellExtension::Connect(offer);
    probedOffer = offer == ShellExtension::Offer::All           ? GnomeOffer::All
                  : offer == ShellExtension::Offer::NoExtension ? GnomeOffer::NoExtension
                                                                : GnomeOffer::None;
  }
  return *probedOffer;
}

std::unique_ptr<Desktop> MakeGnomeDesktop() {
  if (ProbeGnome() != GnomeOffer::All || !probed) return nullptr;
  auto shell = std::make_unique<KeepAboveShell>(*probed);
  return wayland::MakeToplevelDesktop(std::move(probed), std::move(shell));
}

std::string NoExtensionProblem() {
  return std::string(
             "GNOME Shell lets the bar see windows and type only through the bar's "
             "extension: turn it on with \"gnome-extensions enable ") +
         kExtensionUuid + "\" (just installed, the shell finds it after you log out and in again).";
}

}  // namespace kavo::platform::gnome
