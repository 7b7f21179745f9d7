#include "platform/gnome/keep_above_shell.h"

#include <QGuiApplication>
#include <QWindow>

namespace kavo::platform::gnome {

// The shell knows the window by its title: the toolkit's handle means nothing to it.
void KeepAboveShell::ShowOnAllDesktops(WindowHandle window) {
  for (QWindow* toplevel : QGuiApplication::topLevelWindows()) {
    if (toplevel->handle() && static_cast<WindowHandle>(toplevel->winId()) == window) {
      extension_.KeepAbove(toplevel->title().toStdString());
      return;
    }
  }
}

}  // namespace kavo::platform::gnome
