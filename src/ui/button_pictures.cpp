#include "ui/button_pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>

#include "bar/picture_name.h"
#include "base/errors.h"

namespace kavo {
namespace {

bool HasOwnPicture(const QString& caption) {
  return TButtonPictures::OwnPictureCaptions().contains(caption);
}

QString OwnPicturePath(const QString& caption) {
#if KAVO_HAVE_SVG
  return QStringLiteral(":/pictures/%1.svg").arg(caption);
#else
  return QStringLiteral(":/pictures/%1.png").arg(caption);
#endif
}

std::u16string U16(const QString& text) {
  return text.toStdU16String();
}

// The caption's picture files in the folder, whatever their case and extension.
QStringList PictureFiles(const QDir& dir, const QString& caption) {
  const QString stem = QString::fromStdU16String(PictureStem(caption.toStdU16String()));
  QStringList files;
  if (stem.isEmpty()) return files;
  for (const QString& name : dir.entryList(QDir::Files)) {
    for (const QString& extension : TButtonPicture::Extensions()) {
      if (name.compare(stem + QLatin1Char('.') + extension, Qt::CaseInsensitive) == 0) {
        files << dir.filePath(name);
      }
    }
  }
  return files;
}

}  // namespace

void TButtonPictures::Install(const QString& folder, const QString& caption,
                              const QString& source) {
  QFile from(source);
  if (!from.open(QIODevice::ReadOnly)) {
    throw EFOpenError(U16(QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath())),
                      U16(from.errorString()));
  }
  const QByteArray bytes = from.readAll();
  const QString stem = QString::fromStdU16String(PictureStem(caption.toStdU16String()));
  QDir dir(folder);
  if (!dir.mkpath(QStringLiteral("."))) {
    throw EFCreateError(U16(QDir::toNativeSeparators(folder)), u"The folder cannot be made");
  }
  const QString target =
      dir.filePath(stem + QLatin1Char('.') + QFileInfo(source).suffix().toLower());
  // The chosen file may be the picture already there, under this name or another case of it.
  const QString chosen = QFileInfo(source).canonicalFilePath();
  for (const QString& old : PictureFiles(dir, caption)) {
    if (QFileInfo(old).canonicalFilePath() != chosen && !QFile::remove(old)) {
      throw EFCreateError(U16(QDir::toNativeSeparators(old)), u"It cannot be replaced");
    }
  }
  if (QFileInfo(target).canonicalFilePath() == chosen) return;
  QSaveFile to(target);
  if (!to.open(QIODevice::WriteOnly)) {
    throw EFCreateError(U16(QDir::toNativeSeparators(target)), U16(to.errorString()));
  }
  if (to.write(bytes) != bytes.size() || !to.commit()) throw EWriteError();
}

void TButtonPictures::Remove(const QString& folder, const QString& caption) {
  for (const QString& file : PictureFiles(QDir(folder), caption)) {
    if (!QFile::remove(file)) {
      throw EFCreateError(U16(QDir::toNativeSeparators(file)), u"It cannot be deleted");
    }
  }
}

// The default bindings' captions.
QStringList TButtonPictures::OwnPictureCaptions() {
  return {QStringLiteral("Undo"), QStringLiteral("Cut"), QStringLiteral("Copy"),
          QStringLiteral("Past")};
}

QImage TButtonPictures::OwnPictureImage(const QString& caption, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (const auto picture = TButtonPicture::Load(OwnPicturePath(caption))) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    picture->Draw(painter, QRectF(0, 0, side, side), Qt::black);
  }
  return image;
}

QString TButtonPictures::FolderBeside(const std::u16string& keyFile) {
  const QFileInfo file(QString::fromStdU16String(keyFile));
  return file.absoluteDir().filePath(QString::fromUtf16(kPicturesFolderName));
}

void TButtonPictures::Look(const QString& folder) {
  folder_ = folder;
  files_.clear();
  loaded_.clear();
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) return;
  QStringList patterns;
  for (const QString& extension : TButtonPicture::Extensions()) {
    patterns << QStringLiteral("*.") + extension;
  }
  for (const QString& name :
       dir.entryList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase)) {
    files_.insert(name.toLower(), name);
  }
}

QString TButtonPictures::FileFor(const QString& caption) const {
  const QString stem = QString::fromStdU16String(PictureStem(caption.toStdU16String()));
  if (stem.isEmpty()) return {};
  for (const QString& extension : TButtonPicture::Extensions()) {
    const auto it = files_.constFind((stem + QLatin1Char('.') + extension).toLower());
    if (it != files_.constEnd()) return QDir(folder_).filePath(*it);
  }
  return {};
}

std::shared_ptr<const TButtonPicture> TButtonPictures::For(const QString& caption) {
  const auto known = loaded_.constFind(caption);
  if (known != loaded_.constEnd()) return *known;
  std::shared_ptr<const TButtonPicture> picture;
  const QString file = files_.isEmpty() ? QString() : FileFor(caption);
  if (!file.isEmpty()) {
    picture = TButtonPicture::Load(file);
    // The button shows its caption instead; the user learns why where the bar was started.
    if (!picture) {
      std::fprintf(stderr, "Kavo: the picture %s cannot be read; its button shows its caption.\n",
                   qUtf8Printable(QDir::toNativeSeparators(file)));
    }
  } else if (HasOwnPicture(caption)) {
    picture = TButtonPicture::Load(OwnPicturePath(caption), true);
  }
  loaded_.insert(caption, picture);
  return picture;
}

}  // namespace kavo
