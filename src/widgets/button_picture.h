#pragma once
// A picture a button shows in place of its caption: an SVG drawing, sharp at any scale, or an
// image; fitted into the button with its proportions kept.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace kavo {

class TButtonPicture {
 public:
  // The picture in the file; null where it cannot be read (gone, broken, not a picture, an SVG
  // where the build draws none). inked: a drawing in one colour, drawn in the button's text
  // colour so that it reads on any theme.
  static std::shared_ptr<const TButtonPicture> Load(const QString& path, bool inked = false);
  ~TButtonPicture();

  // Draws the picture as large as box holds it, centred.
  void Draw(QPainter& painter, const QRectF& box, const QColor& ink) const;

  // The extensions of the files a picture may be read from, best first ("svg", "png").
  static const QStringList& Extensions();

 private:
  TButtonPicture() = default;
  void DrawWhole(QPainter& painter, const QRectF& target) const;

  std::shared_ptr<QSvgRenderer> svg_;  // its deleter is made where the type is whole
  QImage image_;
  QSizeF size_;
  bool inked_ = false;
};

}  // namespace kavo
