/*
 * Paints a rounded bar button and handles pointer presses itself, so that its repaint comes after
 * the click signal rather than before it. A repeating button clicks from a basic timer that starts
 * on the press. A held state, set from outside through SetHeld, darkens the face and is reported
 * to assistive tools as pressed. The tooltip collects the full caption, the keys and the letGo
 * text only where each adds something.
 */
#include "widgets/corner_button.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <QToolTip>
#include <algorithm>

#include "widgets/corner_button_accessible.h"

namespace kavo {

TCornerButton::TCornerButton(QWidget* parent) : QAbstractButton(parent) {
  // A bar button never takes the keyboard focus from the program it types into.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  // The static initialiser runs once per process, when the first button is made. The comma
  // expression just gives it a bool to store.
  static const bool described =
      (QAccessible::installFactory(&TCornerButtonAccessible::Factory), true);
  static_cast<void>(described);
}

QSizeF TCornerButton::EffectiveRadii() const {
  const float rx = std::min(XRadius, static_cast<float>(width()) / 2);
  const float ry = std::min(YRadius, static_cast<float>(height()) / 2);
  // For example, XRadius 3 on a 4-pixel-wide button draws as 2, while a button 0 pixels wide gets
  // square corners.
  if (rx < 0.0001f || ry < 0.0001f) return {0, 0};
  return {rx, ry};
}

QString TCornerButton::ShownCaption() const {
  // A margin of 4 pixels is left. A button narrower than that elides the whole caption.
  return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - 4));
}

bool TCornerButton::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    QStringList lines;
    // The caption heads the tooltip only where it is not seen whole, either hidden by a picture or
    // cut.
    if (Picture || ShownCaption() != text()) lines << text();
    if (!Keys.isEmpty()) lines << Keys;
    if (held_ && !letGo_.isEmpty()) lines << letGo_;
    if (!lines.isEmpty()) {
      QToolTip::showText(help->globalPos(), lines.join(QLatin1Char('\n')), this);
    } else {
      QToolTip::hideText();
      // With nothing to show, any earlier tooltip is hidden. Returning true keeps the stock
      // handler from showing one of its own.
      event->ignore();
    }
    return true;
  }
  return QAbstractButton::event(event);
}

void TCornerButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->accept();
    return;
  }
  setDown(true);  // schedules the paint
  emit pressed();
  event->accept();
  // The first repeat comes only after the delay, because the press itself has just clicked.
  if (repeating_) {
    repeat_.start(kRepeatDelayMs, this);
    emit clicked(false);
  }
}

void TCornerButton::timerEvent(QTimerEvent* event) {
  if (event->timerId() != repeat_.timerId()) {
    QAbstractButton::timerEvent(event);
    return;
  }
  // A button that came up without a release reaching here also ends its repeats at the next shot.
  if (!isDown()) {
    repeat_.stop();
    return;
  }
  // Restarted with the interval each time: the first repeat comes at 400 ms, then the next at 483
  // ms, and so on.
  repeat_.start(kRepeatIntervalMs, this);
  emit clicked(false);
}

void TCornerButton::mouseMoveEvent(QMouseEvent* event) {
  // Once repeats stop because the pointer left, coming back does not restart them; only a new
  // press does.
  if (repeating_ && isDown() && !hitButton(event->position().toPoint())) repeat_.stop();
  event->accept();
}

void TCornerButton::mouseReleaseEvent(QMouseEvent* event) {
  // A release with no left press before it is swallowed, so it neither clicks nor reaches the
  // widget below.
  if (event->button() != Qt::LeftButton || !isDown()) {
    event->accept();
    return;
  }
  setDown(false);
  emit released();
  event->accept();
  if (repeating_) {
    repeat_.stop();  // it clicked as it was pressed
    return;
  }
  if (hitButton(event->position().toPoint())) emit clicked(false);
}

void TCornerButton::SetHeld(bool held, const QString& letGo) {
  // The letGo text is kept only while the button is held. A description change is announced even
  // when only the text changed.
  if (held != held_ || letGo != letGo_) {
    letGo_ = held ? letGo : QString();
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
  }
  if (held == held_) return;
  held_ = held;
  update();
  // Assistive tools show the button pressed while it holds its keys.
  QAccessible::State changed;
  changed.pressed = true;
  QAccessibleStateChangeEvent notice(this, changed);
  QAccessible::updateAccessibility(&notice);
}

void TCornerButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset lays the one-pixel outline on whole pixels instead of blurring it across
  // two.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const QSizeF radii = EffectiveRadii();
  QPainterPath outline;
  if (radii.isNull()) {
    outline.addRect(box);
  } else {
    outline.addRoundedRect(box, radii.width(), radii.height());
  }
  QColor face = palette().color(QPalette::Button);
  if (isDown() || held_) {
    face = face.darker(120);
  } else if (underMouse()) {
    face = face.lighter(110);
  }
  painter.fillPath(outline, face);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawPath(outline);
  const QColor ink = palette().color(QPalette::ButtonText);
  if (Picture) {
    // Clear of the outline and the rounded corners, as a caption is.
    const qreal margin = std::max<qreal>(3, std::min(radii.width(), radii.height()) * 0.3);
    Picture->Draw(painter, QRectF(rect()).adjusted(margin, margin, -margin, -margin), ink);
    return;
  }
  painter.setPen(ink);
  painter.drawText(rect(), Qt::AlignCenter, ShownCaption());
}

void TCornerButton::SetPicture(std::shared_ptr<const TButtonPicture> picture) {
  if (picture == Picture) return;
  Picture = std::move(picture);
  update();
}

}  // namespace kavo
