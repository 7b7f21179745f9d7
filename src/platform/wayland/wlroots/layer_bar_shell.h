#pragma once
// The bar's window on wlroots compositors that have the layer shell (sway, Hyprland, labwc,
// river, Wayfire): a layer-shell surface in the overlay layer that never takes the keyboard, so
// a click on it leaves the target's focus alone; above every window and on every workspace
// without a rule in the user's configuration; at the bar's place by its anchors and margins,
// which it moves itself. The menu and the settings window stay ordinary popups and windows.

#include <memory>

#include "platform/window_shell.h"

namespace kavo::platform::wayland {

// nullptr where the compositor offers no layer shell to the toolkit's connection.
std::unique_ptr<WindowShell> MakeLayerBarShell();

}  // namespace kavo::platform::wayland
