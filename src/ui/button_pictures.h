#pragma once
// Which picture each button shows: a file named after its caption in the pictures folder beside
// the key file in use ("icons/Undo.svg"), or for the four default bindings a drawing of the
// bar's own. The key file is not changed by any of it.

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "widgets/button_picture.h"

namespace kavo {

class TButtonPictures {
 public:
  // Reads which pictures the folder holds (none where it is missing); pictures read before are
  // read again when next asked for.
  void Look(const QString& folder);
  const QString& Folder() const { return folder_; }

  // The picture of a button with this caption; null: the button shows its caption.
  std::shared_ptr<const TButtonPicture> For(const QString& caption);

  // The file in the folder that holds the picture of this caption; empty where none does.
  QString FileFor(const QString& caption) const;

  // Whether the folder holds a picture of this caption.
  static bool HasPicture(const QString& folder, const QString& caption);
  // The file dialog's filters for choosing a picture: the kinds the bar draws first.
  static QStringList DialogFilters();
  // Why the bar cannot show the file as a picture; empty where it can.
  static QString Refusal(const QString& path);

  // A picture file chosen for a caption: copied into the folder (made where it is missing) under
  // the caption's name, in place of any picture the caption had there. Raises the file errors
  // (the chosen file unreadable, the folder or the copy not writable).
  static void Install(const QString& folder, const QString& caption, const QString& source);
  // Deletes the caption's pictures from the folder; raises the create error where one stays.
  static void Remove(const QString& folder, const QString& caption);

  // The captions with pictures of the bar's own, and such a picture at side x side pixels in
  // black, as the PNG renderings for a build without SVG are made (needs no application).
  static QStringList OwnPictureCaptions();
  static QImage OwnPictureImage(const QString& caption, int side);

 private:
  QString folder_;
  // The folder's picture files by their names in lower case, which find them whatever their
  // case: "undo.svg" serves a button "Undo".
  QHash<QString, QString> files_;
  QHash<QString, std::shared_ptr<const TButtonPicture>> loaded_;
};

}  // namespace kavo
