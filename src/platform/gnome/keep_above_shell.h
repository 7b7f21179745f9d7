#pragma once
// The bar's window on GNOME Shell: an ordinary window that the shell places, which the bar's
// extension keeps above the others and on every workspace.

#include "platform/gnome/shell_extension.h"
#include "platform/window_shell.h"

namespace kavo::platform::gnome {

class KeepAboveShell final : public ToolkitShell {
 public:
  // extension outlives the shell.
  explicit KeepAboveShell(ShellExtension& extension) : ToolkitShell(true), extension_(extension) {}
  void ShowOnAllDesktops(WindowHandle window) override;

 private:
  ShellExtension& extension_;
};

}  // namespace kavo::platform::gnome
