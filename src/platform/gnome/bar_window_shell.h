#pragma once
// The bar's window on GNOME Shell: an ordinary window, which the bar's extension keeps above the
// others, on every workspace, and where the bar asks: the shell would place it itself, and tells
// a Wayland program nothing of its place.

#include <QObject>
#include <QPoint>

#include "platform/gnome/shell_extension.h"
#include "platform/window_shell.h"

class QWidget;

namespace kavo::platform::gnome {

class BarWindowShell final : public QObject, public ToolkitShell {
 public:
  // extension outlives the shell.
  explicit BarWindowShell(ShellExtension& extension) : ToolkitShell(false), extension_(extension) {}

  bool ToolkitKnowsPlace() const override { return false; }
  void TakeAsMainWindow(WindowHandle window) override;
  void ShowOnAllDesktops(WindowHandle) override { Place(); }
  std::optional<Margins> FrameExtents(WindowHandle) override { return Margins{}; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();

  ShellExtension& extension_;
  QWidget* widget_ = nullptr;
  QPoint placed_{-1, -1};
};

}  // namespace kavo::platform::gnome
