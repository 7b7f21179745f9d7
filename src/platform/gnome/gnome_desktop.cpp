#include "platform/gnome/gnome_desktop.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/gnome/bar_window_shell.h"
#include "platform/gnome/shell_extension.h"
#include "platform/wayland/toplevel_desktop.h"

namespace kavo::platform::gnome {
namespace {

// The connection ProbeGnome made, which the backend takes over, and what it found.
std::unique_ptr<ShellExtension> probed;
std::optional<GnomeOffer> probedOffer;

// Whether the shell would find the extension: in the user's data folder or the system's.
bool ExtensionInstalled() {
  namespace fs = std::filesystem;
  std::vector<fs::path> folders;
  const char* home = std::getenv("HOME");
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome) {
    folders.emplace_back(dataHome);
  } else if (home && *home) {
    folders.push_back(fs::path(home) / ".local/share");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::istringstream dirs(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty()) folders.emplace_back(dir);
  }
  std::error_code ec;
  for (const fs::path& folder : folders) {
    if (fs::exists(folder / "gnome-shell/extensions" / kExtensionUuid / "metadata.json", ec)) {
      return true;
    }
  }
  return false;
}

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
  auto shell = std::make_unique<BarWindowShell>(*probed);
  return wayland::MakeToplevelDesktop(std::move(probed), std::move(shell));
}

std::string NoExtensionProblem(const std::string& executable) {
  const std::string enable = std::string("\"gnome-extensions enable ") + kExtensionUuid + "\"";
  const std::string start =
      "GNOME Shell lets the bar see windows and type only through the bar's extension";
  if (ExtensionInstalled()) {
    return start + ": turn it on with " + enable +
           " (just installed, the shell finds it after you log out and in again).";
  }
  // A build keeps the extension beside the program's folder (build/release/gnome-shell).
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path built =
      fs::path(executable).parent_path().parent_path() / "gnome-shell" / kExtensionUuid;
  if (!executable.empty() && fs::exists(built / "metadata.json", ec)) {
    return start + ", which is not installed: copy it with \"cp -r " + built.string() +
           " ~/.local/share/gnome-shell/extensions/\", log out and in again, and turn it on "
           "with " +
           enable + ".";
  }
  return start +
         ", which is not installed: install the bar's package, log out and in again, and turn it "
         "on with " +
         enable + ".";
}

}  // namespace kavo::platform::gnome
