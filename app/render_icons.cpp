// Build step: writes the program's icon as <folder>/<n>x<n>/apps/kavo.png for every size, for
// the icon theme the install step fills. With --pictures: writes the default bindings' pictures
// as <folder>/<caption>.png, the renderings a build without SVG shows (src/ui/pictures/png).

#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstring>

#include "ui/button_pictures.h"
#include "widgets/bar_icon.h"

namespace {

// Large enough for a button at twice the default size on a screen at twice the pixels.
constexpr int kPictureSide = 96;

int RenderPictures(const QString& folder) {
  for (const QString& caption : kavo::TButtonPictures::OwnPictureCaptions()) {
    const QString file = folder + QLatin1Char('/') + caption + QStringLiteral(".png");
    if (!QDir().mkpath(folder) ||
        !kavo::TButtonPictures::OwnPictureImage(caption, kPictureSide).save(file)) {
      std::fprintf(stderr, "kavo_render_icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--pictures") == 0) {
    return RenderPictures(QString::fromLocal8Bit(argv[2]));
  }
  if (argc != 2) {
    std::fputs("usage: kavo_render_icons FOLDER | --pictures FOLDER\n", stderr);
    return 2;
  }
  for (const int side : kavo::kIconSizes) {
    const QString folder =
        QString::fromLocal8Bit(argv[1]) + QStringLiteral("/%1x%1/apps").arg(side);
    if (!QDir().mkpath(folder) ||
        !kavo::BarIconImage(side).save(folder + QStringLiteral("/kavo.png"))) {
      std::fprintf(stderr, "kavo_render_icons: cannot write %s/kavo.png\n", qPrintable(folder));
      return 1;
    }
  }
  return 0;
}
