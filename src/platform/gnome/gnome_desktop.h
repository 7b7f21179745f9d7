#pragma once
// The desktop backend for GNOME Shell on Wayland, through the bar's own shell extension: the
// window in front and its title, activation, key strokes through the shell's virtual keyboard,
// and the bar kept above the other windows on every workspace.

#include <memory>
#include <string>

#include "platform/desktop.h"

namespace kavo::platform::gnome {

// What the session offers the bar as a GNOME Shell program.
enum class GnomeOffer { None, NoExtension, All };
// Asks once; when it offers all, the connection made to find out is the one MakeGnomeDesktop
// takes.
GnomeOffer ProbeGnome();
// nullptr unless the extension answers; once only.
std::unique_ptr<Desktop> MakeGnomeDesktop();

// What GNOME Shell needs before the bar (this program, at this path) can see windows and type,
// and the commands that give it: installing the extension where it is not installed, logging
// in again, turning it on.
std::string NoExtensionProblem(const std::string& executable);

}  // namespace kavo::platform::gnome
