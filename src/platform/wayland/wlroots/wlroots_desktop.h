#pragma once
// The desktop backend for wlroots compositors: the window in front and its title from the
// foreign-toplevel list, activation through it, key strokes through a virtual keyboard. The
// bar's own window is the shell's that makeShell gives (a layer-shell surface), or else the
// toolkit's and the compositor's business.

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop.h"
#include "platform/window_shell.h"

namespace kavo::platform::wayland {

using ShellMaker = std::function<std::unique_ptr<WindowShell>()>;

// nullptr when the compositor lacks what the bar needs; missing then names the protocol.
// makeShell is asked only once the compositor is known to serve the bar; nullptr from it, or no
// makeShell, leaves the window to the toolkit.
std::unique_ptr<Desktop> MakeWaylandDesktop(std::string& missing,
                                            const ShellMaker& makeShell = nullptr);

// What the compositor of WAYLAND_DISPLAY lacks of what the bar needs; empty when it has it all,
// and then the connection made to find out is the one the next backend uses.
std::string MissingProtocol();

}  // namespace kavo::platform::wayland
