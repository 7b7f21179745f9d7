/*
 * Reads a button's picture from a file, either as an SVG renderer or as a decoded image, and draws
 * it fitted and centred in a box. Load rejects oversized files and images before decoding them,
 * and the picture it returns is only read afterwards by Draw and DrawWhole. The picture's natural
 * size decides how it fits. An inked picture is first drawn alone into a transparent layer and
 * then tinted, so only its shape, not its colours, reaches the button.
 */
#include "widgets/button_picture.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QStringList>
#if KAVO_HAVE_SVG
#include <QSvgRenderer>
#endif

namespace kavo {
namespace {

// A picture file larger than this is no button's picture: it is not read.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
// Nor is an image larger than this, whatever its file's size.
constexpr int kMaxImageSide = 4096;

}  // namespace

TButtonPicture::~TButtonPicture() = default;

const QStringList& TButtonPicture::Extensions() {
#if KAVO_HAVE_SVG
  static const QStringList extensions{QStringLiteral("svg"), QStringLiteral("png")};
#else
  static const QStringList extensions{QStringLiteral("png")};
#endif
  return extensions;
}

std::shared_ptr<const TButtonPicture> TButtonPicture::Load(const QString& path, bool inked) {
  QFile file(path);
  // The file size is checked before anything is read. A file that cannot be opened also gives
  // null.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return nullptr;
  std::shared_ptr<TButtonPicture> picture(new TButtonPicture);
  picture->inked_ = inked;
  // Only the extension decides that a file is SVG, whatever its case. In a build without SVG such
  // a file gives null; it never falls through to the image reader.
  if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
#if KAVO_HAVE_SVG
    picture->svg_ = std::make_shared<QSvgRenderer>(file.readAll());
    // An empty view box would leave nothing to fit, because the view box becomes the picture's
    // size.
    if (!picture->svg_->isValid() || picture->svg_->viewBoxF().isEmpty()) return nullptr;
    picture->svg_->setAspectRatioMode(Qt::KeepAspectRatio);
    picture->size_ = picture->svg_->viewBoxF().size();
    return picture;
#else
    return nullptr;
#endif
  }
  QImageReader reader(&file);
  // The size comes from the image header, so a huge image is refused before it is decoded. An
  // unknown format gives an invalid size and is refused too.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide) {
    return nullptr;
  }
  picture->image_ = reader.read();
  if (picture->image_.isNull()) return nullptr;
  picture->size_ = picture->image_.size();
  return picture;
}

void TButtonPicture::Draw(QPainter& painter, const QRectF& box, const QColor& ink) const {
  if (box.isEmpty() || size_.isEmpty()) return;
  // For example, a 100x50 picture in a 30x30 box fits as 30x15, centred 7.5 below the box's top.
  const QSizeF fitted = size_.scaled(box.size(), Qt::KeepAspectRatio);
  const QRectF target(box.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
  if (!inked_) {
    DrawWhole(painter, target);
    return;
  }
  // Drawn alone at the screen's pixels, then given the ink's colour where it covers.
  const qreal ratio = painter.device()->devicePixelRatioF();
  // The layer is sized in device pixels and is never smaller than 1x1, so a tiny target still
  // gives a valid image.
  QImage layer((target.size() * ratio).toSize().expandedTo(QSize(1, 1)),
               QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  {
    QPainter inLayer(&layer);
    inLayer.setRenderHint(QPainter::Antialiasing);
    inLayer.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawWhole(inLayer, QRectF(QPointF(0, 0), target.size()));
    // SourceIn keeps the ink only where the drawing left some opacity, so the picture's own
    // colours are replaced and its edges stay smooth.
    inLayer.setCompositionMode(QPainter::CompositionMode_SourceIn);
    inLayer.fillRect(QRectF(QPointF(0, 0), target.size()), ink);
  }
  painter.drawImage(target.topLeft(), layer);
}

void TButtonPicture::DrawWhole(QPainter& painter, const QRectF& target) const {
#if KAVO_HAVE_SVG
  if (svg_) {
    svg_->render(&painter, target);
    return;
  }
#endif
  // Saved and restored so that the smoothing hint does not stay on the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image_);
  painter.restore();
}

}  // namespace kavo
