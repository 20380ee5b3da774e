/*
 * Checks shape drawing, accessibility and version texts. The shape tests paint on a transparent
 * image and read the alpha of chosen pixels: a high value means that the shape covers the pixel,
 * zero that it was left alone. The accessibility test reads its settings back through Qt's
 * accessibility interface, as a screen reader would.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "tests/ui/render_support.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/app_metadata.h"
#include "ui/toolkit/shapes.h"

namespace hv::ui::toolkit {
namespace {

QImage canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has uninitialised pixels, so without the fill the checks for zero alpha would
  // mean nothing.
  image.fill(Qt::transparent);
  return image;
}

TEST(Shapes, BorderIsDrawnInsideTheShape) {
  QImage image = canvas(100, 60);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  strokeBorder(p, Shape::roundedRectangle(22), QRectF(0, 0, 100, 60), Qt::red, 1);
  p.end();
  // A line centred on the edge would cover only half of this pixel, giving an alpha near 128, so a
  // value above 200 shows that the line lies inside.
  EXPECT_GT(image.pixelColor(50, 0).alpha(), 200);   // on the top edge, inside
  EXPECT_GT(image.pixelColor(0, 30).alpha(), 200);   // on the leading edge
  EXPECT_EQ(image.pixelColor(50, 2).alpha(), 0);     // one point wide
  EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);      // the corner is rounded
  EXPECT_EQ(image.pixelColor(4, 4).alpha(), 0);
}

TEST(Shapes, CapsuleAndCircleTakeTheirBounds) {
  QImage image = canvas(100, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  fillShape(p, Shape::capsule(), QRectF(0, 0, 100, 20), Qt::blue);
  p.end();
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
  EXPECT_GT(image.pixelColor(1, 10).alpha(), 200);
  EXPECT_GT(image.pixelColor(50, 0).alpha(), 200);
  EXPECT_EQ(image.pixelColor(99, 1).alpha(), 0);

  // The shorter side is the diameter and the circle is centred: 40 of the 100 wide, which leaves
  // (100 - 40) / 2 = 30 on the left.
  EXPECT_EQ(Shape::circle().path(QRectF(0, 0, 100, 40)).boundingRect(), QRectF(30, 0, 40, 40));
}

TEST(Shapes, TrimmedCircleStartsAtTheTopAndRunsClockwise) {
  QImage image = canvas(100, 100);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  strokeTrimmedCircle(p, QRectF(0, 0, 100, 100), 0, 0.25, strokePen(Qt::green, 10));
  p.end();
  EXPECT_GT(image.pixelColor(52, 5).alpha(), 200);   // just after the top
  EXPECT_GT(image.pixelColor(95, 48).alpha(), 200);  // just before three o'clock
  // A round cap on the 10-wide line would reach back about 5 pixels and touch this one, so the
  // line must end flat.
  EXPECT_EQ(image.pixelColor(45, 5).alpha(), 0);     // nothing before the top
  EXPECT_EQ(image.pixelColor(95, 58).alpha(), 0);    // nothing past a quarter
  EXPECT_EQ(image.pixelColor(5, 50).alpha(), 0);
}

TEST(Accessibility, LabelValueAndHiding) {
  QWidget gauge;
  Accessibility::setLabel(&gauge, "CPU Load");
  Accessibility::setValue(&gauge, "42%");
  auto* child = new QWidget(&gauge);
  (void)child;
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&gauge);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->text(QAccessible::Name), "CPU Load");
  EXPECT_EQ(element->text(QAccessible::Value), "42%");
  // The gauge does have a child widget, so a count of zero shows that the child is left out of the
  // accessibility tree.
  EXPECT_EQ(element->childCount(), 0);  // one element
  Accessibility::setValue(&gauge, "43%");
  // The element was queried before the change, so it must read the value live and not keep a copy.
  EXPECT_EQ(element->text(QAccessible::Value), "43%");

  QWidget chart;
  Accessibility::setHidden(&chart, true);
  QAccessibleInterface* hidden = QAccessible::queryAccessibleInterface(&chart);
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(hidden->state().invisible);
}

TEST(AppMetadata, VersionAndBuildTexts) {
  EXPECT_EQ(AppMetadata::versionText("1.4.2"), "1.4.2");
  EXPECT_EQ(AppMetadata::versionText(std::nullopt), "Unknown");
  EXPECT_EQ(AppMetadata::versionText(""), "Unknown");
  EXPECT_EQ(AppMetadata::buildText("57"), "57");
  EXPECT_EQ(AppMetadata::buildText(std::nullopt), "0");
  EXPECT_FALSE(AppMetadata::version().empty());
  EXPECT_EQ(&AppMetadata::version(), &AppMetadata::version());  // computed once
  EXPECT_EQ(AppMetadata::build(), HV_EXPECTED_BUILD_NUMBER);
}

}  // namespace
}  // namespace hv::ui::toolkit
