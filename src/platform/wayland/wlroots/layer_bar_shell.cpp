#include "platform/wayland/wlroots/layer_bar_shell.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <LayerShellQt/Window>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstring>

#include "platform/wayland/compositor_pixels.h"

namespace kavo::platform::wayland {
namespace {

// Where the bar asks the compositor to place it, for whoever looks into placement on a wlroots
// desktop: QT_LOGGING_RULES="kavo.wlroots.place=true".
Q_LOGGING_CATEGORY(placeLog, "kavo.wlroots.place", QtWarningMsg)

// Whether the toolkit's connection lists the layer shell, asked on a queue of its own so that
// the toolkit's reading of the connection never sees these events.
bool ToolkitOffersLayerShell() {
  auto* app = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
  wl_display* display = app ? app->display() : nullptr;
  if (!display) return false;
  wl_event_queue* queue = wl_display_create_queue(display);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  bool offered = false;
  static const wl_registry_listener listener = {
      [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
        if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) *static_cast<bool*>(data) = true;
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(registry, &listener, &offered);
  wl_display_roundtrip_queue(display, queue);
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapped);
  wl_event_queue_destroy(queue);
  return offered;
}

class LayerBarShell final : public QObject, public ToolkitShell {
 public:
  // The window moves itself through its margins, and never learns where it is otherwise.
  LayerBarShell()
      : ToolkitShell({.toolkitKnowsPlace = false, .heldPointerCountsFromPress = true}) {}

  std::optional<Margins> FrameExtents(WindowHandle) override { return Margins{}; }

  // A popup of a surface that never takes the keyboard gets none either: no arrow keys, no
  // Escape. The bar takes the keyboard while its menu is open, and the target gets it back.
  bool FrontForPopup(WindowHandle) override {
    if (!layer_) return false;
    layer_->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityExclusive);
    Commit();
    return true;
  }
  void PopupClosed(WindowHandle) override {
    if (!layer_) return;
    layer_->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    Commit();
  }

  // Made, not yet shown: the surface takes the layer role when it is shown.
  void TakeAsMainWindow(WindowHandle window) override {
    for (QWidget* candidate : QApplication::topLevelWidgets()) {
      if (static_cast<WindowHandle>(candidate->winId()) == window) widget_ = candidate;
    }
    if (!widget_) return;
    layer_ = LayerShellQt::Window::get(widget_->windowHandle());
    layer_->setScope(QStringLiteral("kavo"));
    layer_->setLayer(LayerShellQt::Window::LayerOverlay);
    layer_->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    layer_->setAnchors({LayerShellQt::Window::AnchorTop | LayerShellQt::Window::AnchorLeft});
    layer_->setExclusiveZone(-1);  // at its place, whatever panels reserve
    widget_->installEventFilter(this);
    Place();
  }

 protected:
  // The window's place is the bar's: Wayland tells a client nothing of it, and the toolkit takes
  // a shown window to be at the origin, which is no news from the compositor.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Show) Place();
    if (watched == widget_ && event->type() == QEvent::Move) {
      if (!event->spontaneous()) {
        Place();
      } else if (widget_->pos() != placed_) {
        widget_->move(placed_);
      }
    }
    return false;
  }

 private:
  // Margins from the top left corner of the output, in the compositor's pixels.
  void Place() {
    placed_ = widget_->pos();
    QWindow* window = widget_->windowHandle();
    const QScreen* screen = window->screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const QPoint margin = ToCompositorPixels(placed_, window) - origin;
    layer_->setMargins(QMargins(margin.x(), margin.y(), 0, 0));
    qCDebug(placeLog, "place %d,%d visible=%d exposed=%d", margin.x(), margin.y(),
            widget_->isVisible(), widget_->windowHandle()->isExposed());
    Commit();
  }
  // A layer surface's state takes effect with the surface's next commit, which the toolkit
  // makes only when it draws: made at once, so that a drag's pointer positions count from the
  // place just asked for. Before its first showing the role's own first commit carries it.
  void Commit() {
    QWindow* window = widget_->windowHandle();
    if (!widget_->isVisible() || !window->isExposed()) return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* surface = static_cast<wl_surface*>(
        native ? native->nativeResourceForWindow("surface", window) : nullptr);
    auto* display = static_cast<wl_display*>(
        native ? native->nativeResourceForIntegration("wl_display") : nullptr);
    if (!surface || !display) return;
    wl_surface_commit(surface);
    wl_display_flush(display);
  }

  QWidget* widget_ = nullptr;
  LayerShellQt::Window* layer_ = nullptr;
  QPoint placed_;
};

}  // namespace

std::unique_ptr<WindowShell> MakeLayerBarShell() {
  if (!ToolkitOffersLayerShell()) return nullptr;
  return std::make_unique<LayerBarShell>();
}

}  // namespace kavo::platform::wayland
