// Pictures on the bar's buttons: files named after captions in the icons folder beside the key
// file, the default bindings' own drawings, and the caption wherever there is no picture.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bar_fixture.h"
#include "ui/button_pictures.h"

namespace kavo {
namespace {

// A square of one colour as SVG and as PNG.
std::string SvgSquare(const char* colour) {
  return std::string(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
             "<rect width=\"10\" height=\"10\" fill=\"") +
         colour + "\"/></svg>";
}
QByteArray PngSquare(QColor colour) {
  QImage image(8, 8, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Pixels of this colour (give or take the edges' blending) in the button as it paints.
int PixelsOf(QWidget* button, QColor colour, qreal ratio = 1) {
  QImage shot((QSizeF(button->size()) * ratio).toSize(), QImage::Format_ARGB32);
  shot.setDevicePixelRatio(ratio);
  shot.fill(Qt::white);
  button->render(&shot);
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
               std::abs(c.blue() - colour.blue()) <
           30;
    }
  }
  return n;
}

class ButtonPicturesTest : public test::BarFixture {
 protected:
  void Picture(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(dir_.Native("icons"));
    test::WriteBytes(dir_.Native("icons/" + name), bytes);
  }
};

TEST_F(ButtonPicturesTest, APictureNamedAfterTheCaptionShowsInItsPlace) {
  Write("KavoKey.txt",
        "Undo,Ctrl,Z\r\nRed,Ctrl,R\r\nBlue,Ctrl,B\r\nBroken,Ctrl,K\r\nNone,Ctrl,N\r\n"
        "a/b:c,Ctrl,A\r\nCopy,Ctrl,C\r\n");
  Picture("Undo.svg", SvgSquare("#00ff00"));  // the user's picture before the bar's own
  Picture("red.svg", SvgSquare("#ff0000"));   // whatever the file name's case
  Picture("Blue.png", PngSquare(Qt::blue).toStdString());
  Picture("Broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
  Picture("a_b_c.png", PngSquare(Qt::red).toStdString());  // characters a name cannot hold
  auto form = StartBar();
  form->show();
  const auto buttons = form->Buttons();
  ASSERT_EQ(buttons.size(), 7u);
  const struct {
    int button;
    bool picture;
    QColor colour;  // what it shows, where it is its own
  } cases[] = {{0, true, Qt::green}, {1, true, Qt::red}, {2, true, Qt::blue}, {3, false, {}},
               {4, false, {}},       {5, true, Qt::red}, {6, true, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(buttons[c.button]->text().toStdString());
    EXPECT_EQ(buttons[c.button]->Picture != nullptr, c.picture);
    // Centred and as large as the button holds it: a square of the button's height less the
    // margins, about 19 x 19 of 50 x 25.
    if (c.colour.isValid()) {
      EXPECT_GT(PixelsOf(buttons[c.button], c.colour), 300);
    }
    // Assistive tools still know every button by its caption.
    const QAccessibleInterface* described =
        QAccessible::queryAccessibleInterface(buttons[c.button]);
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->text(QAccessible::Name), buttons[c.button]->text());
  }
  EXPECT_TRUE(boxes_.empty()) << "a broken picture is no error box";
}

TEST_F(ButtonPicturesTest, PicturesTurnedOffShowEveryCaption) {
  Picture("Red.svg", SvgSquare("#ff0000"));
  Write("KavoKey.txt", "Red,Ctrl,R\r\nUndo,Ctrl,Z\r\n");
  Write("Kavo.ini", "[Pictures]\r\nShow=0\r\n");
  auto form = StartBar();
  form->show();
  for (const auto* button : form->Buttons()) EXPECT_EQ(button->Picture, nullptr);
  EXPECT_EQ(PixelsOf(form->Buttons()[0], Qt::red), 0);
  // Turned on in the settings, they show at Apply.
  ButtonLook look = form->Look();
  look.isPicture = true;
  form->SetLook(look);
  form->RefreshBtn();
  EXPECT_GT(PixelsOf(form->Buttons()[0], Qt::red), 300);
  EXPECT_NE(form->Buttons()[1]->Picture, nullptr);
}

// An SVG is drawn at the screen's pixels: at twice the pixels its edges stay one pixel wide,
// where a picture drawn once and enlarged would blur over two.
TEST_F(ButtonPicturesTest, AnSvgIsSharpAtTwiceThePixels) {
  Picture("Stripe.svg",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 19 19\">"
          "<rect x=\"0\" y=\"0\" width=\"9.5\" height=\"19\" fill=\"#000\"/></svg>");
  const auto picture =
      TButtonPicture::Load(QString::fromStdString(dir_.Native("icons/Stripe.svg")));
  ASSERT_NE(picture, nullptr);
  for (const int ratio : {1, 2}) {
    QImage image(19 * ratio, 19 * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      picture->Draw(painter, QRectF(0, 0, 19, 19), Qt::black);
    }
    int partial = 0;  // pixels neither covered nor clear on a row through the edge
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = qAlpha(image.pixel(x, image.height() / 2));
      partial += alpha > 10 && alpha < 245;
    }
    EXPECT_LE(partial, 1) << "at " << ratio << "x";
  }
}

// A build that draws no SVG shows the default bindings' PNG renderings: they must be what the
// SVG files draw (kavo_render_icons --pictures src/ui/pictures/png makes them anew).
TEST(OwnPictures, ThePngRenderingsAreTheDrawings) {
  for (const QString& caption : TButtonPictures::OwnPictureCaptions()) {
    const QImage stored(QStringLiteral(KAVO_SOURCE_DIR "/src/ui/pictures/png/%1.png").arg(caption));
    ASSERT_FALSE(stored.isNull()) << caption.toStdString();
    const QImage drawn = TButtonPictures::OwnPictureImage(caption, stored.width());
    int differing = 0;
    for (int y = 0; y < stored.height(); ++y) {
      for (int x = 0; x < stored.width(); ++x) {
        differing += std::abs(qAlpha(stored.pixel(x, y)) - qAlpha(drawn.pixel(x, y))) > 8;
      }
    }
    EXPECT_LT(differing, 20) << caption.toStdString();
  }
}

}  // namespace
}  // namespace kavo
