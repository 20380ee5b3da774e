/*
 * Checks that symbol names resolve to an icon from the theme or from the bundled files, and that
 * tinted pixmaps are drawn in the right colour and cached. Two tests loop over
 * Symbols::symbolNames, so a name added there is checked without a change here. The cache outlives
 * a single test, so the caching test compares render counts with the count at its start.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

#include "tests/ui/render_support.h"
#include "ui/toolkit/symbols.h"

namespace hv::ui::toolkit {
namespace {

// Share of the image's pixels that are covered, and whether every covered
// pixel has the tint's colour.
struct Coverage {
  double covered = 0;
  bool tinted = true;
};

Coverage coverage(const QPixmap& pixmap, const QColor& tint) {
  const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
  Coverage c;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      // Pixels less than half opaque are left out: they are mostly soft edges, and at low alpha
      // the premultiplied colour is too coarse to compare.
      if (p.alpha() < 128) continue;
      ++count;
      // A difference of 2 per channel allows for rounding when alpha is multiplied in and divided
      // out.
      if (std::abs(p.red() - tint.red()) > 2 || std::abs(p.green() - tint.green()) > 2 ||
          std::abs(p.blue() - tint.blue()) > 2) {
        c.tinted = false;
      }
    }
  }
  c.covered = static_cast<double>(count) / (image.width() * image.height());
  return c;
}

TEST(Symbols, EveryNameTheViewsUseDrawsTintedAtBothScales) {
  const QColor tint(38, 199, 255);
  const std::vector<std::string_view> names = Symbols::symbolNames();
  ASSERT_GE(names.size(), 26u);
  // A contact sheet of every symbol, kept as an artefact to look at.
  QImage sheet(static_cast<int>(names.size()) * 40, 40, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  int column = 0;
  for (std::string_view name : names) {
    for (double scale : {1.0, 2.0}) {
      const QPixmap pixmap = Symbols::pixmap(name, 16, tint, scale);
      ASSERT_FALSE(pixmap.isNull()) << name;
      // The requested size is in points: 16 at scale 2 gives a pixmap 32 pixels wide.
      EXPECT_EQ(pixmap.width(), static_cast<int>(16 * scale)) << name;
      EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), scale);
      const Coverage c = coverage(pixmap, tint);
      // The two bounds rule out a blank image and a solid block. For 16 by 16 pixels, between 13
      // and 230 of the 256 must be covered.
      EXPECT_GT(c.covered, 0.05) << name << " draws next to nothing at scale " << scale;
      EXPECT_LT(c.covered, 0.9) << name;
      EXPECT_TRUE(c.tinted) << name;
    }
    // A cell is 40 wide and holds a 32-pixel symbol with a margin of 4, so the symbol in column 2
    // starts at 2 * 40 + 4 = 84.
    painter.drawPixmap(column * 40 + 4, 4, Symbols::pixmap(name, 32, Qt::black, 1));
    ++column;
  }
  painter.end();
  sheet.save(hv::testing::artifactsDir() + "/symbols@1x.png");
}

TEST(Symbols, ThemeIconsComeFromTheThemeAndTheRestIsBundled) {
  EXPECT_EQ(Symbols::themeIconName("play.fill"), QString("media-playback-start-symbolic"));
  EXPECT_FALSE(Symbols::bundledPath("play.fill"));
  EXPECT_FALSE(Symbols::themeIconName("waveform.path.ecg"));
  EXPECT_EQ(Symbols::bundledPath("waveform.path.ecg"), QString(":/hv/symbols/waveform.path.ecg.svg"));
  for (std::string_view name : Symbols::symbolNames()) {
    // Exactly one source each, and the source exists under the offscreen platform.
    EXPECT_NE(Symbols::themeIconName(name).has_value(), Symbols::bundledPath(name).has_value()) << name;
    EXPECT_FALSE(Symbols::icon(name).isNull()) << name;
    if (auto theme = Symbols::themeIconName(name)) {
      EXPECT_TRUE(QIcon::hasThemeIcon(*theme)) << name;
    }
  }
}

TEST(Symbols, TintedImagesAreMadeOncePerSizeColourAndScale) {
  const std::size_t before = Symbols::renderCount();
  // The other tests here ask for sizes 16 and 32, so they cannot have put size 17 in the cache
  // already.
  const QPixmap first = Symbols::pixmap("cpu", 17, Qt::red, 1);
  const QPixmap again = Symbols::pixmap("cpu", 17, Qt::red, 1);
  // Equal cache keys mean that both pixmaps share the same image data.
  EXPECT_EQ(first.cacheKey(), again.cacheKey());
  EXPECT_EQ(Symbols::renderCount(), before + 1);
  Symbols::pixmap("cpu", 17, Qt::blue, 1);
  Symbols::pixmap("cpu", 17, Qt::red, 2);
  // The new colour and the new scale cost one render each, on top of the first: 1 + 1 + 1 = 3.
  EXPECT_EQ(Symbols::renderCount(), before + 3);
}

TEST(Symbols, AnUnknownNameDrawsNothing) {
  EXPECT_FALSE(Symbols::isKnown("no.such.symbol"));
  // An unknown name gives a null pixmap, so a caller can draw the result without a check and
  // nothing appears.
  EXPECT_TRUE(Symbols::pixmap("no.such.symbol", 16, Qt::black, 1).isNull());
  EXPECT_TRUE(Symbols::icon("no.such.symbol").isNull());
}

}  // namespace
}  // namespace hv::ui::toolkit
