#pragma once
// The bar's window on GNOME Shell: an ordinary window, which the bar's extension keeps above the
// others, on every workspace, and where the bar asks: the shell would place it itself, and tells
// a Wayland program nothing of its place. A drag is the shell's, which moves the window with the
// pointer exactly; the window's place then follows where the shell reports it.

#include <QObject>
#include <QPoint>

#include "platform/gnome/shell_extension.h"
#include "platform/window_shell.h"

class QWidget;

namespace kavo::platform::gnome {

class BarWindowShell final : public QObject, public ToolkitShell {
 public:
  // extension outlives the shell.
  explicit BarWindowShell(ShellExtension& extension);

  void TakeAsMainWindow(WindowHandle window) override;
  void ShowOnAllDesktops(WindowHandle) override { Place(); }
  // The shell's drag ends by news that may come after the bar closed.
  void CatchUp(WindowHandle) override { extension_.CatchUp(); }
  std::optional<Margins> FrameExtents(WindowHandle) override { return Margins{}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Asks the shell for the widget's place, unless the shell has it there already.
  void Place();
  // The shell moved the window (a drag): the widget follows.
  void Moved(int x, int y);

  ShellExtension& extension_;
  QWidget* widget_ = nullptr;
  QPoint placed_{-1, -1};
};

}  // namespace kavo::platform::gnome
