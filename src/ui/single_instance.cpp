#include "ui/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include "platform/files.h"
#include "platform/instance_channel.h"
#include "platform/loop_watch.h"
#include "platform/system.h"

namespace kavo {
namespace {

constexpr char kComeForward[] = "come-forward";
constexpr char kClose[] = "close";

// Where the lock and the socket go: a folder only this user can reach (see
// platform::PrivateRuntimeFolder), else the toolkit's runtime folder; empty when there is none.
QString NameBase(const QString& key) {
  platform::ErrorCode error = 0;
  QString folder = QString::fromStdU16String(platform::PrivateRuntimeFolder(error));
  if (folder.isEmpty() && error != 0) {
    qWarning("kavo: no folder of this user's own for the lock of one bar per folder: %s",
             qPrintable(QString::fromStdU16String(platform::ErrorText(error))));
    return QString();
  }
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return QString();
  return folder + QStringLiteral("/kavo-") + key;
}

// The folder as the file system knows it, links resolved, so that two spellings of one folder
// meet; a folder not made yet (it is, at the first save) by its nearest existing parent.
QString CanonicalFolder(const QString& folder) {
  QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  QString missing;
  while (!QFileInfo::exists(path) && path != QFileInfo(path).path()) {
    missing = QLatin1Char('/') + QFileInfo(path).fileName() + missing;
    path = QFileInfo(path).path();
  }
  const QString existing = QFileInfo(path).canonicalFilePath();
  return QDir::cleanPath((existing.isEmpty() ? path : existing) + missing);
}

}  // namespace

SingleInstance::SingleInstance(const QString& folder) {
  const QString key = QString::fromLatin1(
      QCryptographicHash::hash(CanonicalFolder(folder).toUtf8(), QCryptographicHash::Sha256)
          .toHex()
          .left(16));
  const QString base = NameBase(key);
  if (base.isEmpty()) {
    first_ = true;  // unguarded: a second bar for the folder may start
    return;
  }
  lockPath_ = base + QStringLiteral(".lock");
  channelName_ =
      QString::fromStdU16String(platform::ChannelName(key.toStdU16String(), base.toStdU16String()));

  lock_ = std::make_unique<QLockFile>(lockPath_);
  // A bar runs for days: only a lock whose process has gone counts as stale, never an old one.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0)) return;
  first_ = true;
  // The lock is ours, so a channel left behind is a dead bar's, and is replaced.
  platform::ErrorCode error = 0;
  channel_ = platform::ListenForLaterStarts(channelName_.toStdU16String(), error);
  if (!channel_) {
    qWarning("kavo: cannot listen for later starts at %s: %s", qPrintable(channelName_),
             qPrintable(QString::fromStdU16String(platform::ErrorText(error))));
    return;
  }
  const auto takeMessages = [this] {
    for (const std::string& line : channel_->TakeMessages()) {
      if (line == kComeForward) emit ComeForwardAsked();
      if (line == kClose) emit CloseAsked();
    }
  };
  watch_ = platform::WatchInLoop(channel_->Waitable(), takeMessages);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::AskRunningBarToComeForward() {
  // The running bar may still be starting: it listens right after taking the lock.
  for (int attempt = 0; attempt < 30; ++attempt) {
    if (platform::SendToRunningInstance(channelName_.toStdU16String(), kComeForward)) return true;
    QThread::msleep(100);
  }
  return false;
}

bool SingleInstance::CloseRunningBar(int milliseconds) {
  if (first_ || !lock_) return true;
  QElapsedTimer waited;
  waited.start();
  bool asked = false;
  // The running bar may still be starting (it listens right after taking the lock); once asked,
  // it has ended when its lock is free.
  while (waited.elapsed() < milliseconds) {
    if (lock_->tryLock(0)) return first_ = true;
    if (!asked) asked = platform::SendToRunningInstance(channelName_.toStdU16String(), kClose);
    QThread::msleep(50);
  }
  return first_ = lock_->tryLock(0);
}

}  // namespace kavo
