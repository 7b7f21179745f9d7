/*
 * Connects sources outside the bar's windows to callbacks that run on the toolkit's event loop.
 * Socket notifiers watch the desktop backend's connection and the close-request descriptor, screen
 * signals all feed one deferred timer, and the session manager's commit request calls straight
 * through. Every connection uses owner as its context, and the notifiers are owner's children, so
 * all of it stops when owner is destroyed. The lambdas hold events by reference, so it must live
 * at least as long as owner.
 */
#include "ui/desktop_watch.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/desktop.h"
#include "platform/system.h"
#include "ui/deferred.h"
#include "ui/error_guard.h"

namespace kavo {

void WatchDesktopNews(QObject* owner, platform::EventSource& events) {
  auto* notifier = new QSocketNotifier(events.Descriptor(), QSocketNotifier::Read, owner);
  // Wrapped by Guarded so that an error the backend raises is shown in a box rather than thrown
  // through the toolkit's frames.
  QObject::connect(notifier, &QSocketNotifier::activated, owner,
                   Guarded([&events] { events.ProcessEvents(); }));
  // News that a call waiting for a reply read off the connection (a stroke that began while
  // keys went down) leaves nothing to read there: handled before the loop sleeps.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   owner, Guarded([&events] {
                     // aboutToBlock fires every time the loop is about to sleep, so the cheap
                     // queue check comes first.
                     if (events.HasQueuedEvents()) events.ProcessEvents();
                   }));
}

void WatchScreens(QObject* owner, std::function<void()> changed) {
  // Each signal below only starts this one timer, so a burst of changes, such as a screen's
  // geometry and its available geometry changing together, calls changed once.
  QTimer* timer = Deferred(owner, std::move(changed));
  const auto follow = [timer](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, timer, qOverload<>(&QTimer::start));
    QObject::connect(screen, &QScreen::availableGeometryChanged, timer,
                     qOverload<>(&QTimer::start));
  };
  for (QScreen* screen : QGuiApplication::screens()) follow(screen);
  // A screen that arrives later is followed as well, and starting the timer reports the arrival
  // itself.
  QObject::connect(qApp, &QGuiApplication::screenAdded, timer, [timer, follow](QScreen* screen) {
    follow(screen);
    timer->start();
  });
  QObject::connect(qApp, &QGuiApplication::screenRemoved, timer, qOverload<>(&QTimer::start));
}

void WatchCloseRequests(QObject* owner, std::function<void()> requested) {
  const int fd = platform::CloseRequestDescriptor();
  // A negative descriptor means the system offers no such channel: nothing is watched and
  // requested is never called.
  if (fd < 0) return;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, owner);
  QObject::connect(notifier, &QSocketNotifier::activated, owner,
                   [requested = std::move(requested)] {
                     platform::AcknowledgeCloseRequest();
                     requested();
                   });
}

void WatchSessionEnd(QObject* owner, std::function<void()> ending) {
  // Where the constant is false, nothing is connected and ending is never called.
  if (!platform::kSessionEndAsksTheToolkit) return;
  // Called within the system's question, which is answered once it returns.
  QObject::connect(
      qApp, &QGuiApplication::commitDataRequest, owner,
      [ending = std::move(ending)](QSessionManager&) { ending(); }, Qt::DirectConnection);
}

}  // namespace kavo
