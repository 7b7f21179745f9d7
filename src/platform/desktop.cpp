// Chooses the desktop backend for the session the toolkit runs on; another backend goes beside
// these.

#include "platform/desktop.h"

#include "base/text_codec.h"
#include "platform/key_guard.h"
#include "platform/system.h"

#include <cstdlib>
#include <functional>
#include <vector>

#ifdef _WIN32
#include "platform/win32/win32_desktop.h"
#else
#include "platform/x11/x11_desktop.h"
#endif
#ifdef KAVO_WAYLAND
#include "platform/wayland/wlroots/wlroots_desktop.h"
#endif
#ifdef KAVO_LAYER_SHELL
#include "platform/wayland/wlroots/layer_bar_shell.h"
#endif
#ifdef KAVO_KDE
#include "platform/kde/kde_desktop.h"
#endif
#ifdef KAVO_GNOME
#include "platform/gnome/gnome_desktop.h"
#endif

namespace kavo::platform {
namespace {

// Where no backend applies the bar still runs; it just cannot reach other programs.
class UnavailableDesktop final : public Desktop, WindowTracking, KeyInjection {
 public:
  UnavailableDesktop(std::string problem, bool placesWindows)
      : problem_(std::move(problem)),
        shell_(ShellFacts{.placesWindows = placesWindows, .dragsWindows = placesWindows}) {}

  WindowTracking& Tracking() override { return *this; }
  KeyInjection& Keys() override { return *this; }
  WindowShell& Shell() override { return shell_; }
  EventSource* Events() override { return nullptr; }
  std::string Problem() const override { return problem_; }

  // No window is seen, and none reported.
  WindowHandle ForegroundWindow() override { return 0; }
  std::u16string WindowTitle(WindowHandle) override { return u""; }
  std::int64_t WindowProcess(WindowHandle) override { return 0; }
  std::u16string WindowProgram(WindowHandle) override { return u""; }
  bool IsDesktopBackgroundOrPanel(WindowHandle) override { return false; }
  void BringWindowToTop(WindowHandle) override {}
  void SetListener(WindowTracking::Listener*) override {}
  void WatchActivity(Activity) override {}
  void WatchWindow(WindowHandle) override {}
  void WatchPointer(bool) override {}
  bool WatchPointerMotion() override { return false; }

  Injection SendKeys(const std::vector<KeyStroke>&) override {
    return Injection::Refused(problem_);
  }
  Injection PressKeys(const std::vector<KeyStroke>&, HeldKeys&) override {
    return Injection::Refused(problem_);
  }
  Injection ReleaseKeys(const HeldKeys&) override { return Injection::Done(); }

 private:
  std::string problem_;
  ToolkitShell shell_;
};

#ifndef _WIN32
// What a Wayland session lacks, and the way out: XWayland reaches the X11 programs at least.
std::string WaylandProblem(const std::string& missing) {
  std::string problem = "Missing ";
  problem += missing;
  problem +=
      ": this Wayland desktop does not let the bar see windows and type into them. Start it with "
      "QT_QPA_PLATFORM=xcb to reach X11 programs.";
  return problem;
}
#endif

// What a Wayland desktop's compositor offers the bar.
enum class Offer {
  None,     // not what the bar needs: another family's, or none
  Refused,  // all the bar needs, but not to this program until the user allows it
  All,
};

// A desktop's own answer to what it offers, as one of these.
template <typename Answer>
[[maybe_unused]] Offer OfferOf(Answer answer, Answer all, Answer refused) {
  if (answer == all) return Offer::All;
  return answer == refused ? Offer::Refused : Offer::None;
}

// A family of Wayland desktops the bar works with: how to ask what its compositor offers (once),
// the backend (nullptr unless it offers all; once only), and what to tell the user where it
// refuses this program (an executable's path in the sentence), if it ever does.
struct WaylandFamily {
  std::function<Offer()> probe;
  std::function<std::unique_ptr<Desktop>()> make;
  std::function<std::string(const std::string& executable)> refusal;
};

// In the order they are tried. lacking gets what a wlroots compositor lacks, for the user; it
// stays as it is given where the build has no Wayland backend.
[[maybe_unused]] std::vector<WaylandFamily> WaylandFamilies([[maybe_unused]] std::string& lacking) {
  std::vector<WaylandFamily> families;
#ifdef KAVO_WAYLAND
#ifdef KAVO_LAYER_SHELL
  const wayland::ShellMaker makeShell = &wayland::MakeLayerBarShell;
#else
  const wayland::ShellMaker makeShell = nullptr;
#endif
  families.push_back(
      {[&lacking] {
         lacking = wayland::MissingProtocol();
         return lacking.empty() ? Offer::All : Offer::None;
       },
       [&lacking, makeShell] { return wayland::MakeWaylandDesktop(lacking, makeShell); }, nullptr});
#endif
#ifdef KAVO_KDE
  families.push_back({[] {
                        return OfferOf(kde::ProbePlasma(), kde::PlasmaOffer::All,
                                       kde::PlasmaOffer::Unauthorized);
                      },
                      &kde::MakeKdeDesktop, &kde::UnauthorizedProblem});
#endif
#ifdef KAVO_GNOME
  families.push_back({[] {
                        return OfferOf(gnome::ProbeGnome(), gnome::GnomeOffer::All,
                                       gnome::GnomeOffer::NoExtension);
                      },
                      &gnome::MakeGnomeDesktop, &gnome::NoExtensionProblem});
#endif
  return families;
}

}  // namespace

std::unique_ptr<Desktop> MakeUnavailableDesktop(std::string problem, bool placesWindows) {
  if (problem.empty()) problem = "This desktop does not let the bar type into other programs.";
  return std::make_unique<UnavailableDesktop>(std::move(problem), placesWindows);
}

std::string PreferredPlatform([[maybe_unused]] std::string& note) {
#ifndef _WIN32
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string lacking;
  const std::vector<WaylandFamily> families = WaylandFamilies(lacking);
  if (!wayland || !*wayland || families.empty()) return "";
  std::string refused;  // the last family's that refuses this program
  for (const WaylandFamily& family : families) {
    switch (family.probe()) {
      case Offer::All:
        note.clear();
        return "wayland;xcb";
      case Offer::Refused:
        refused = family.refusal(ToUtf8(ExecutablePath()));
        break;
      case Offer::None:
        break;
    }
  }
  const char* x11 = std::getenv("DISPLAY");
  if (!x11 || !*x11) {
    note.clear();  // nothing better: the wayland platform says what is missing
    return "";
  }
  note = refused.empty() ? "This Wayland desktop lacks " + lacking +
                               "; the bar runs through XWayland and reaches X11 programs."
                         : refused + " Until then the bar reaches X11 programs only.";
  return "xcb";
#else
  return "";
#endif
}

namespace {

void ReleaseKeysLeftDown([[maybe_unused]] std::string_view desktop,
                         [[maybe_unused]] std::string_view address,
                         [[maybe_unused]] const std::vector<std::uint32_t>& codes) {
#ifndef _WIN32
  if (desktop == "x11") x11::ReleaseKeysOnDisplay(std::string(address), codes);
#endif
#ifdef KAVO_KDE
  if (desktop == "kwin") kde::ReleaseKeysOnKwin(std::string(address), codes);
#endif
#ifdef _WIN32
  if (desktop == "win32") win32::ReleaseKeysLeftDown(codes);
#endif
}

}  // namespace

void GuardKeysOfThisProcess() {
  StartKeyGuard(&ReleaseKeysLeftDown);
}

std::optional<int> RunAsKeyGuardIfAsked(int argc, char** argv) {
  return RunAsKeyGuard(argc, argv, &ReleaseKeysLeftDown);
}

std::unique_ptr<Desktop> MakeDesktop([[maybe_unused]] std::string_view platformName) {
#ifdef _WIN32
  return win32::MakeWin32Desktop();
#else
  if (platformName == "xcb") {
    if (auto desktop = x11::MakeX11Desktop()) return desktop;
    return MakeUnavailableDesktop(
        "The X server refused the bar or lacks the XTEST extension: the bar cannot type into other "
        "programs.");
  }
  if (platformName == "wayland") {
    std::string lacking = "Wayland support (this build has none)";
    for (const WaylandFamily& family : WaylandFamilies(lacking)) {
      if (auto desktop = family.make()) return desktop;
      if (family.refusal && family.probe() == Offer::Refused) {
        return MakeUnavailableDesktop(family.refusal(ToUtf8(ExecutablePath())), true);
      }
    }
    return MakeUnavailableDesktop(WaylandProblem(lacking), true);
  }
  std::string problem = "This session (";
  problem += platformName;
  problem += ") is neither X11 nor Wayland: the bar cannot type into other programs.";
  return MakeUnavailableDesktop(problem);
#endif
}

}  // namespace kavo::platform
