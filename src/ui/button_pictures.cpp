/*
 * Finds, loads, installs and removes button pictures. A picture is a file in a folder named after
 * a caption's stem with one of the supported extensions, matched in any case. Look snapshots the
 * folder's readable picture files into files_ and clears the cache. For resolves a caption through
 * that snapshot, falls back to the built-in pictures of the default captions, and caches every
 * result, null included, in loaded_. Install and Remove work on the disk and leave the snapshot as
 * it is, so For sees their changes only after another Look.
 */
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

// The names a caption's picture may have, in lower case, best first; none for an empty caption.
QStringList PictureFileNames(const QString& caption) {
  // Lowering the stem makes every comparison case-blind; the order follows Extensions, which is
  // what "best first" rests on.
  const QString stem = QString::fromStdU16String(PictureStem(caption.toStdU16String())).toLower();
  QStringList names;
  if (stem.isEmpty()) return names;
  for (const QString& extension : TButtonPicture::Extensions()) {
    names << stem + QLatin1Char('.') + extension;
  }
  return names;
}

// The caption's picture files in the folder, whatever their case and extension.
QStringList PictureFiles(const QDir& dir, const QString& caption) {
  const QStringList names = PictureFileNames(caption);
  QStringList files;
  if (names.isEmpty()) return files;
  // Every file is listed and lowered rather than filtered by pattern, so Copy.PNG matches
  // copy.png.
  for (const QString& name : dir.entryList(QDir::Files)) {
    if (names.contains(name.toLower())) files << dir.filePath(name);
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
  // The whole source is read before the folder is touched, and an unreadable source throws with
  // nothing changed.
  const QByteArray bytes = from.readAll();
  const QString stem = QString::fromStdU16String(PictureStem(caption.toStdU16String()));
  QDir dir(folder);
  if (!dir.mkpath(QStringLiteral("."))) {
    throw EFCreateError(U16(QDir::toNativeSeparators(folder)), u"The folder cannot be made");
  }
  // The source's suffix is lowered, so icon.PNG is installed as the stem plus .png.
  const QString target =
      dir.filePath(stem + QLatin1Char('.') + QFileInfo(source).suffix().toLower());
  // The chosen file may be the picture already there, under this name or another case of it.
  const QString chosen = QFileInfo(source).canonicalFilePath();
  for (const QString& old : PictureFiles(dir, caption)) {
    // Every other variant for the caption goes, leaving one file; the source itself is spared even
    // when it sits here.
    if (QFileInfo(old).canonicalFilePath() != chosen && !QFile::remove(old)) {
      throw EFCreateError(U16(QDir::toNativeSeparators(old)), u"It cannot be replaced");
    }
  }
  // When the target already is the chosen file, there is nothing to write.
  if (QFileInfo(target).canonicalFilePath() == chosen) return;
  QSaveFile to(target);
  if (!to.open(QIODevice::WriteOnly)) {
    throw EFCreateError(U16(QDir::toNativeSeparators(target)), U16(to.errorString()));
  }
  // QSaveFile writes to a temporary file and replaces the target only on commit; a short write or
  // a failed commit throws.
  if (to.write(bytes) != bytes.size() || !to.commit()) throw EWriteError();
}

void TButtonPictures::Remove(const QString& folder, const QString& caption) {
  // The first file that cannot be removed stops the loop, and the ones before it stay removed.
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
  // If the built-in picture does not load, the result is a fully transparent side-by-side square.
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (const auto picture = TButtonPicture::Load(OwnPicturePath(caption))) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    picture->Draw(painter, QRectF(0, 0, side, side), Qt::black);
  }
  return image;
}

void TButtonPictures::Look(const QString& folder) {
  folder_ = folder;
  files_.clear();
  loaded_.clear();
  const QDir dir(folder);
  // An empty or missing folder leaves files_ empty, so For falls back to built-in pictures only.
  if (folder.isEmpty() || !dir.exists()) return;
  QStringList patterns;
  for (const QString& extension : TButtonPicture::Extensions()) {
    patterns << QStringLiteral("*.") + extension;
  }
  for (const QString& name :
       dir.entryList(patterns, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase)) {
    // Keyed by lower-case name, valued by the name as it is on disk, so FileFor can rebuild the
    // real path.
    files_.insert(name.toLower(), name);
  }
}

QString TButtonPictures::FileFor(const QString& caption) const {
  // The first extension in PictureFileNames order that exists wins when several are present.
  for (const QString& name : PictureFileNames(caption)) {
    const auto it = files_.constFind(name);
    if (it != files_.constEnd()) return QDir(folder_).filePath(*it);
  }
  return {};
}

bool TButtonPictures::HasPicture(const QString& folder, const QString& caption) {
  return !PictureFiles(QDir(folder), caption).isEmpty();
}

QStringList TButtonPictures::DialogFilters() {
  QStringList patterns;
  for (const QString& extension : TButtonPicture::Extensions()) {
    patterns << QStringLiteral("*.") + extension;
  }
  return {QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))),
          QStringLiteral("All files (*)")};
}

QString TButtonPictures::Refusal(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  // A path is accepted only when its extension is listed and the file actually loads; otherwise it
  // gets the message.
  if (TButtonPicture::Extensions().contains(suffix) && TButtonPicture::Load(path)) return {};
  return QStringLiteral("%1 is not a picture the bar can show (%2).")
      .arg(QDir::toNativeSeparators(path),
           TButtonPicture::Extensions().join(QStringLiteral(", ")).toUpper());
}

std::shared_ptr<const TButtonPicture> TButtonPictures::For(const QString& caption) {
  const auto known = loaded_.constFind(caption);
  // Cached by the exact caption; a null result is cached too, so an unreadable file is reported
  // once per Look.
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
    // Built-in pictures are used only when the folder has no file for the caption; an unreadable
    // file leaves the picture null.
    picture = TButtonPicture::Load(OwnPicturePath(caption), true);
  }
  loaded_.insert(caption, picture);
  return picture;
}

}  // namespace kavo
