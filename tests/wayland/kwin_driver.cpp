// The hand of the KDE Plasma tests: a program of the session's user that KWin lets use its fake
// input and window list (a desktop file names it), driven by the test through a pipe.
// Each command is one line; once it is done, "done" is appended to the answer file, after what
// the command printed.
//
//   kavo_kwin_driver COMMANDS ANSWERS
//
//   move X Y            the pointer to a point of the desktop
//   button 1|0          the left button down or up; prints "at NS", the monotonic clock's
//                       nanoseconds when the button went
//   key CODE 1|0        a key, by evdev number, down or up
//   windows             each window: "title<TAB>app id<TAB>active<TAB>x y width height"
//   activate TITLE      asks KWin to activate the window with this title

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <unistd.h>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kde/plasma_window_list.h"

extern "C" {
#include "fake-input-client.h"
}

namespace {

using kavo::platform::kde::PlasmaWindowList;

struct Seat {
  wl_display* display = nullptr;
  org_kde_kwin_fake_input* input = nullptr;
};

Seat ConnectSeat() {
  Seat seat;
  seat.display = wl_display_connect(nullptr);
  if (!seat.display) return seat;
  wl_registry* registry = wl_display_get_registry(seat.display);
  static const wl_registry_listener listener = {
      [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
         std::uint32_t) {
        if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
          static_cast<Seat*>(data)->input = static_cast<org_kde_kwin_fake_input*>(
              wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
        }
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(registry, &listener, &seat);
  wl_display_roundtrip(seat.display);
  if (seat.input) {
    org_kde_kwin_fake_input_authenticate(seat.input, "Kavo tests", "drives the desktop");
    wl_display_roundtrip(seat.display);
  }
  return seat;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s COMMANDS ANSWERS\n", argv[0]);
    return 2;
  }
  QCoreApplication app(argc, argv);
  Seat seat = ConnectSeat();
  PlasmaWindowList::Offer offer;
  auto windows = PlasmaWindowList::Connect(offer);
  if (!seat.input || !windows) {
    std::fprintf(stderr, "KWin offers no fake input or window list to this program\n");
    return 1;
  }
  // Opened for writing too, so that the test's opening and closing it is no end of commands.
  FILE* commands = std::fopen(argv[1], "r+");
  if (!commands) return 1;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, commands)) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::string out;
    if (verb == "move") {
      double x = 0, y = 0;
      in >> x >> y;
      org_kde_kwin_fake_input_pointer_motion_absolute(seat.input, wl_fixed_from_double(x),
                                                      wl_fixed_from_double(y));
    } else if (verb == "button") {
      int down = 0;
      in >> down;
      org_kde_kwin_fake_input_button(seat.input, BTN_LEFT, down ? 1 : 0);
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      wl_display_flush(seat.display);
      out = "at " +
            std::to_string(static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec) + "\n";
    } else if (verb == "key") {
      int code = 0, down = 0;
      in >> code >> down;
      org_kde_kwin_fake_input_keyboard_key(seat.input, static_cast<std::uint32_t>(code),
                                           down ? 1 : 0);
    } else if (verb == "windows" || verb == "activate") {
      windows->ReadNews();
      std::string title;
      std::getline(in >> std::ws, title);
      for (const std::uint64_t handle : windows->Handles()) {
        const auto* w = windows->Find(handle);
        if (verb == "activate" && w->title == title) windows->Activate(handle, 2000);
        out += w->title + "\t" + w->appId + "\t" + (w->activated ? "1" : "0") + "\t" +
               std::to_string(w->x) + " " + std::to_string(w->y) + " " + std::to_string(w->width) +
               " " + std::to_string(w->height) + "\n";
      }
    }
    wl_display_roundtrip(seat.display);
    std::ofstream answers(argv[2], std::ios::app);
    answers << out << "done\n";
  }
  return 0;
}
