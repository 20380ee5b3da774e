/*
 * Checks the fonts handed out by Fonts and the widths measured by TextRun. Text styles scale with
 * the desktop font, while system sizes are fixed pixel sizes kept in a cache. TextRun takes such a
 * font, measures its text and can give the digits one common width.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>

#include "ui/toolkit/fonts.h"
#include "ui/toolkit/text_run.h"

namespace hv::ui::toolkit {
namespace {

TEST(Fonts, TextStylesAreRelativeToTheDesktopFont) {
  const QFont desktop = QApplication::font();
  ASSERT_GT(desktop.pointSizeF(), 0);
  // The desktop size counts as 13 parts: with a 13-point desktop font, caption is 10 points,
  // headline 13 and title2 17.
  EXPECT_DOUBLE_EQ(Fonts::style(TextStyle::caption).pointSizeF(), desktop.pointSizeF() * 10 / 13);
  EXPECT_DOUBLE_EQ(Fonts::style(TextStyle::headline).pointSizeF(), desktop.pointSizeF());
  EXPECT_DOUBLE_EQ(Fonts::style(TextStyle::title2).pointSizeF(), desktop.pointSizeF() * 17 / 13);
  EXPECT_EQ(Fonts::style(TextStyle::headline).weight(), QFont::Bold);
  EXPECT_EQ(Fonts::style(TextStyle::caption, QFont::DemiBold).weight(), QFont::DemiBold);
}

TEST(Fonts, SystemSizesAreInPointsAndResolvedOnce) {
  const QFont& title = Fonts::system(14, QFont::DemiBold);
  EXPECT_EQ(title.pixelSize(), 14);
  EXPECT_EQ(title.weight(), QFont::DemiBold);
  EXPECT_EQ(&Fonts::system(14, QFont::DemiBold), &title);  // the cached object
  EXPECT_NE(&Fonts::system(14, QFont::Bold), &title);
}

TEST(Fonts, RoundedDesignUsesTheRoundedFaceWhenInstalled) {
  const QFont& rounded = Fonts::system(24, QFont::Bold, FontDesign::rounded);
  const QString family = QFontInfo(rounded).family();
  // Whether the face is installed depends on the machine. Without it, the rounded design must
  // resolve to the same family as the default design.
  if (Fonts::hasRoundedFace()) {
    EXPECT_TRUE(family.startsWith("Quicksand")) << family.toStdString();
    EXPECT_TRUE(QFontInfo(Fonts::system(12, QFont::Medium, FontDesign::rounded)).family().startsWith("Quicksand"));
  } else {
    EXPECT_EQ(family, QFontInfo(Fonts::system(24, QFont::Bold)).family());
  }
  EXPECT_FALSE(QFontInfo(Fonts::system(24, QFont::Bold)).family().startsWith("Quicksand"));
}

TEST(TextRun, MonospacedDigitsGiveEveryNumberOfOneLengthOneWidth) {
  const QFont& font = Fonts::system(24, QFont::Bold, FontDesign::rounded);
  TextRun tabular(font, true);
  tabular.setText("11%");
  const double ones = tabular.width();
  tabular.setText("88%");
  EXPECT_DOUBLE_EQ(tabular.width(), ones);
  tabular.setText("40%");
  EXPECT_DOUBLE_EQ(tabular.width(), ones);

  QFontMetricsF metrics(font);
  // If the face's figures already share one width there is nothing to widen, and the strict
  // comparison below would fail, so it runs for proportional figures only.
  const bool proportional = metrics.horizontalAdvance("11") != metrics.horizontalAdvance("88");
  if (proportional) {
    // The face's own figures differ; the run widens them to the widest digit.
    TextRun plain(font, false);
    plain.setText("11%");
    EXPECT_LT(plain.width(), ones);
  }
}

TEST(TextRun, MeasuresOnceAndReportsChanges) {
  TextRun run(Fonts::style(TextStyle::caption));
  EXPECT_TRUE(run.setText("Memory"));
  // Setting the same text again returns false, so a caller can tell that nothing changed.
  EXPECT_FALSE(run.setText("Memory"));
  EXPECT_NEAR(run.width(), QFontMetricsF(Fonts::style(TextStyle::caption)).horizontalAdvance("Memory"), 0.01);
}

}  // namespace
}  // namespace hv::ui::toolkit
