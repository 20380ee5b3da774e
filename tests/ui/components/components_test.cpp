/*
 * Checks the small dashboard components by rendering them at 1x and 2x and sampling pixels at
 * points worked out from their geometry. Positions are given in points, so the same sample serves
 * both scales, and colours are compared with a tolerance because edges and translucent layers
 * blend. Beside the pixels, the tests read size hints, layout geometry and the accessibility
 * interface. The last test counts paint events instead, to show that setting an unchanged value
 * costs no repaint. The tests share a fixture that applies the dark palette and restores the
 * previous one.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "tests/ui/render_support.h"
#include "ui/components/capsule_button.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/empty_state_view.h"
#include "ui/components/metric_row.h"
#include "ui/components/symbol_tile.h"
#include "ui/components/ring_gauge.h"
#include "ui/components/sparkline.h"
#include "ui/components/usage_bar.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/qt_appearance_applier.h"
#include "ui/toolkit/qt_colors.h"

namespace hv::ui::components {
namespace {
using hv::testing::at;
using hv::testing::renderBoth;
using toolkit::toQColor;
using viewmodel::ColorScheme;
using viewmodel::VitalsTheme;

const QColor cyan = toQColor(VitalsTheme::cyan);
const QColor pink = toQColor(VitalsTheme::pink);
const QColor green = toQColor(VitalsTheme::green);

// Close in colour and mostly opaque.
bool looksLike(const QColor& pixel, const QColor& expected, int tolerance = 24) {
  // The alpha test keeps a faint track or shadow of the same hue from passing as a solid fill.
  // With the default tolerance, a channel expected at 100 may read from 76 to 124.
  return pixel.alpha() > 200 && std::abs(pixel.red() - expected.red()) <= tolerance &&
         std::abs(pixel.green() - expected.green()) <= tolerance &&
         std::abs(pixel.blue() - expected.blue()) <= tolerance;
}

// A point on a circle centred in a square of `side` at `radius`, `degrees`
// clockwise from the top.
QPointF onCircle(double side, double radius, double degrees) {
  // The cosine is subtracted because y grows downwards. For side 126 and radius 57, 0 degrees
  // gives (63, 6) and 90 degrees gives (120, 63).
  const double a = degrees * std::numbers::pi / 180;
  return QPointF(side / 2 + radius * std::sin(a), side / 2 - radius * std::cos(a));
}

// original_ is read while the fixture is constructed, before SetUp changes the application's
// palette, so TearDown can put back what was there.
class ComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setPalette(toolkit::QtAppearanceApplier::darkPalette());
    QApplication::processEvents();
  }
  void TearDown() override { QApplication::setPalette(original_); }
  QPalette original_ = QApplication::palette();
};

TEST_F(ComponentsTest, RingGaugeArcStartsAtTheTopAndEndsAtTheValue) {
  // A value of 0.25 ends the arc at 90 degrees. The round caps reach 6 points further, about 6
  // degrees at radius 57, so the colour runs from roughly -6 to 96. That is why the samples
  // outside it are at -15 and 105 and not right beside the ends.
  RingGauge gauge(0.25, "25%", "CPU Load", cyan, 12);
  gauge.resize(126, 126);
  const auto images = renderBoth(gauge, "ring-gauge-25");
  // The circle is inset by half the line: radius 57 through the stroke's middle.
  for (const QImage& image : {images.x1, images.x2}) {
    const auto sample = [&](double degrees) {
      const QPointF p = onCircle(126, 57, degrees);
      return at(image, p.x(), p.y());
    };
    EXPECT_TRUE(looksLike(sample(4), cyan)) << "just after the top";
    EXPECT_TRUE(looksLike(sample(86), cyan)) << "just before the value";
    EXPECT_FALSE(looksLike(sample(-15), cyan)) << "before the top, past the round cap";
    EXPECT_FALSE(looksLike(sample(105), cyan)) << "past the value and its cap";
    EXPECT_FALSE(looksLike(sample(200), cyan));
    EXPECT_GT(sample(200).alpha(), 0) << "the track is drawn all round";
  }

  // Out of range on purpose: 1.5 must be drawn as 1, a closed ring with no gap at the top, where 0
  // and 359 degrees are sampled.
  gauge.setValue(1.5);
  const auto full = renderBoth(gauge, "ring-gauge-full");
  for (double degrees : {0.0, 90.0, 180.0, 270.0, 359.0}) {
    const QPointF p = onCircle(126, 57, degrees);
    EXPECT_TRUE(looksLike(at(full.x2, p.x(), p.y()), cyan)) << degrees;
  }

  // A negative value must be drawn as 0. The samples at 0, 3 and 357 degrees would catch a
  // zero-length arc that still painted its round caps.
  gauge.setValue(-1);
  const auto empty = renderBoth(gauge, "ring-gauge-empty");
  for (double degrees : {0.0, 3.0, 90.0, 180.0, 357.0}) {
    const QPointF p = onCircle(126, 57, degrees);
    EXPECT_FALSE(looksLike(at(empty.x1, p.x(), p.y()), cyan)) << degrees;
    EXPECT_GT(at(empty.x1, p.x(), p.y()).alpha(), 0) << degrees;
  }
}

TEST_F(ComponentsTest, RingGaugeIsOneAccessibleElement) {
  RingGauge gauge(0.42, "42%", "CPU Load", cyan, 12);
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&gauge);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->text(QAccessible::Name), "CPU Load");
  EXPECT_EQ(element->text(QAccessible::Value), "42%");
  // The interface fetched earlier must give the new text, so the value has to be looked up when
  // asked for and not stored when the interface was made.
  gauge.setTitle("43%");
  EXPECT_EQ(element->text(QAccessible::Value), "43%");
  EXPECT_EQ(element->childCount(), 0);
}

TEST_F(ComponentsTest, UsageBarFillsTheClampedShareOfItsWidth) {
  UsageBar bar(0.5, pink, 7);
  bar.resize(200, 7);
  EXPECT_EQ(bar.height(), 7);
  EXPECT_DOUBLE_EQ(UsageBar::fillWidth(0.5, 200), 100);
  const auto half = renderBoth(bar, "usage-bar-half");
  // Half of 200 puts the fill's end at x = 100. The samples at 98.5 and 101.5 lie 1.5 points to
  // either side of it, clear of the blended edge.
  for (const QImage& image : {half.x1, half.x2}) {
    EXPECT_TRUE(looksLike(at(image, 50, 3.5), pink));
    EXPECT_TRUE(looksLike(at(image, 98.5, 3.5), pink));
    EXPECT_FALSE(looksLike(at(image, 101.5, 3.5), pink));
    EXPECT_GT(at(image, 150, 3.5).alpha(), 0);  // the track
  }
  bar.setValue(2);
  const auto over = renderBoth(bar, "usage-bar-over");
  EXPECT_TRUE(looksLike(at(over.x2, 197, 3.5), pink));  // the fill covers the track
  // NaN fails every ordered comparison, so a plain clamp can let it through; the bar must come out
  // empty.
  bar.setValue(std::nan(""));
  EXPECT_FALSE(looksLike(at(hv::testing::render(bar, 1), 3.5, 3.5), pink));
  // The bar is hidden from assistive technology.
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&bar)->state().invisible);
}

TEST_F(ComponentsTest, MetricRowDotOnlyWithAColour) {
  MetricRow plain("Host", "machine.local");
  MetricRow dotted("User", "12.5%", toQColor(VitalsTheme::blue));
  plain.resize(260, plain.sizeHint().height());
  dotted.resize(260, dotted.sizeHint().height());
  const auto plainImages = renderBoth(plain, "metric-row-plain");
  const auto dottedImages = renderBoth(dotted, "metric-row-dot");

  EXPECT_EQ(plain.labelX(), 0);
  // The label moves 15 points in to make room for the dot, which is sampled at x = 3.5 on the
  // row's middle line.
  EXPECT_EQ(dotted.labelX(), 15);
  const double mid = dotted.height() / 2.0;
  EXPECT_TRUE(looksLike(at(dottedImages.x2, 3.5, mid), toQColor(VitalsTheme::blue)));
  // Without a colour nothing is blue, and the label's ink starts at the
  // leading edge (within its first glyph), not after a dot's room.
  const QImage& image = plainImages.x2;
  // Starts at the image width, meaning no ink found yet, and that value also keeps the outer loop
  // going. The inner break leaves only the current column; the changed firstInk then ends the
  // scan. If nothing is drawn it stays at 520 pixels, or 260 points, and the check below fails.
  int firstInk = image.width();
  for (int x = 0; x < image.width() && firstInk == image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const QColor p = image.pixelColor(x, y);
      EXPECT_FALSE(looksLike(p, toQColor(VitalsTheme::blue)));
      if (p.alpha() > 60) {
        firstInk = x;
        break;
      }
    }
  }
  // Halved because the scan counts pixels of the 2x image while the limit is in points.
  EXPECT_LT(firstInk / 2.0, 3.0);
  // The value sits at the trailing edge.
  bool inkAtEnd = false;
  // Three pixels from the end of the 2x image is 1.5 points from the trailing edge.
  for (int y = 0; y < image.height(); ++y) inkAtEnd |= image.pixelColor(image.width() - 3, y).alpha() > 60;
  EXPECT_TRUE(inkAtEnd);
}

TEST_F(ComponentsTest, MetricRowIsLabelledByItsLabel) {
  MetricRow row("Wired", "1.5 GB", pink);
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&row);
  EXPECT_EQ(element->text(QAccessible::Name), "Wired");
  EXPECT_EQ(element->text(QAccessible::Value), "1.5 GB");
}

TEST_F(ComponentsTest, DashboardCardSurfaceBorderAndCorners) {
  auto* body = new MetricRow("Available", "9.6 GB", green);
  DashboardCard card("Memory", QString("16 GB installed"), "memorychip", pink, body);
  card.resize(400, 160);
  const auto images = renderBoth(card, "dashboard-card");
  const QColor surface = toQColor(VitalsTheme::cardSurface(ColorScheme::dark));
  // With radius 22 the corner's arc is centred on (22, 22). The point (5, 5) is about 24.0 away
  // from it and so outside, while (9, 9) is about 18.4 away and inside.
  for (const QImage& image : {images.x1, images.x2}) {
    const double h = card.height();
    EXPECT_EQ(at(image, 1, 1).alpha(), 0) << "outside the rounded corner";
    EXPECT_EQ(at(image, 5, 5).alpha(), 0) << "the corner radius is 22";
    EXPECT_GT(at(image, 9, 9).alpha(), 200) << "inside the corner's arc";
    EXPECT_TRUE(looksLike(at(image, 200, h / 2 + 20), surface, 4)) << "the card surface";
    // The border: the surface tinted by the accent at 0.16 on the top edge.
    const QColor edge = at(image, 200, 0.4);
    EXPECT_GT(edge.red(), surface.red() + 20);
    EXPECT_TRUE(looksLike(at(image, 200, 2.5), surface, 4)) << "one point wide";
    // The header tile: the accent at 0.14 behind the symbol, at the padding.
    const QRect tile = card.findChild<SymbolTile*>()->geometry();
    EXPECT_EQ(tile.topLeft().x(), 18);
    EXPECT_EQ(tile.size(), QSize(28, 28));
    EXPECT_GT(at(image, tile.left() + 3, tile.center().y()).red(), surface.red() + 15);
  }
  EXPECT_EQ(body->geometry().left(), 18);
  // The card is 400 wide with a padding of 18 on both sides, which leaves 364 for the body.
  EXPECT_EQ(body->geometry().width(), 400 - 36);
  // Measured and not fixed, because the text's height depends on the fonts installed. It cannot be
  // less than the 28-point tile. The body then starts after the top padding, the header and a gap
  // of 16.
  const int headerHeight = card.layout()->itemAt(0)->geometry().height();
  EXPECT_GE(headerHeight, 28);
  EXPECT_EQ(body->geometry().top(), 18 + headerHeight + 16);  // content right under the header

  card.setSubtitle(std::nullopt);
  EXPECT_FALSE(card.subtitle());
  // Switches the existing card to the light palette, so the surface colour must be looked up again
  // and not kept from construction. processEvents delivers the palette change before the
  // rendering, and TearDown undoes it.
  QApplication::setPalette(toolkit::QtAppearanceApplier::lightPalette());
  QApplication::processEvents();
  const auto light = renderBoth(card, "dashboard-card-light");
  EXPECT_TRUE(looksLike(at(light.x1, 200, card.height() / 2.0 + 20), QColor(255, 255, 255), 4));
}

TEST_F(ComponentsTest, SparklineDrawsItsPathsInsetByHalfTheLine) {
  Sparkline chart({0, 1}, green, viewmodel::ClosedRange{0, 1});
  chart.resize(200, 62);
  const auto images = renderBoth(chart, "sparkline");
  // Insetting 200 by 62 by one point leaves 198 by 60, hence the slope of 60 / 198. At x = 50 the
  // line is at about y = 46.2 and at x = 150 at about 15.8, so (150, 55) is well below the line
  // and (50, 5) well above it.
  for (const QImage& image : {images.x1, images.x2}) {
    // The line runs from (1, 61) to (199, 1): the area inset by one point.
    const auto lineY = [](double x) { return 61 - (x - 1) * 60 / 198; };
    EXPECT_TRUE(looksLike(at(image, 50, lineY(50)), green));
    EXPECT_TRUE(looksLike(at(image, 150, lineY(150)), green));
    EXPECT_TRUE(looksLike(at(image, 1.5, lineY(1.5)), green)) << "the line starts at the bottom-left";
    EXPECT_TRUE(looksLike(at(image, 198.5, lineY(198.5)), green)) << "and ends at the top-right";
    EXPECT_GT(at(image, 150, 55).alpha(), 0) << "the fill under the line";
    EXPECT_EQ(at(image, 50, 5).alpha(), 0) << "nothing above the line";
  }
  // Here the paths use the whole size they are given, with no inset. Two values make one move and
  // one line, and the larger value ends at y = 0 because y grows downwards. The fill reaches down
  // to the bottom edge, so its bounds are the full 100 by 50.
  const auto [fill, line] = chart.makePaths(QSizeF(100, 50));
  EXPECT_EQ(line.elementCount(), 2);
  EXPECT_EQ(QPointF(line.elementAt(1)), QPointF(100, 0));
  EXPECT_EQ(fill.boundingRect(), QRectF(0, 0, 100, 50));

  // A single value has no second point to draw a line to. Every pixel is checked, so a stray dot
  // or fill would show up too.
  Sparkline single({0.5}, green);
  single.resize(100, 40);
  const QImage nothing = hv::testing::render(single, 1);
  bool anyInk = false;
  for (int y = 0; y < nothing.height(); ++y) {
    for (int x = 0; x < nothing.width(); ++x) anyInk |= nothing.pixelColor(x, y).alpha() > 0;
  }
  EXPECT_FALSE(anyInk) << "one value shows nothing";
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&chart)->state().invisible);
}

TEST_F(ComponentsTest, CapsuleButtonFaceAndAction) {
  int pressed = 0;
  CapsuleButton button("Export", "square.and.arrow.up", [&] { ++pressed; });
  button.resize(button.sizeHint());
  // Padded 8 above and below the caption line.
  const QFontMetricsF caption(toolkit::Fonts::style(toolkit::TextStyle::caption, QFont::DemiBold));
  // The height is the caption line plus 8 + 8, the width the text plus 24. Font metrics are
  // fractional and widget sizes whole, so the lower bounds are rounded down.
  EXPECT_GE(button.height(), std::floor(16 + caption.height()));
  EXPECT_GE(button.width(), std::floor(24 + caption.horizontalAdvance("Export")));
  const auto images = renderBoth(button, "capsule-button");
  const double h = button.height();
  EXPECT_EQ(at(images.x2, 0.5, 0.5).alpha(), 0) << "a capsule has no corners";
  EXPECT_GT(at(images.x2, h / 2, h / 2).alpha(), 0) << "the tinted face";
  EXPECT_GT(at(images.x2, 1, h / 2).alpha(), 0) << "the capsule reaches the ends";

  // The action must fire on both routes: click() is the first press, the mouse press and release
  // sent below are the second, which makes the count 2.
  button.click();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, h / 2), button.mapToGlobal(QPointF(10, h / 2)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The last button argument is the state after the event, so it is empty for a release even
  // though the left button caused it.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, h / 2), button.mapToGlobal(QPointF(10, h / 2)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&button, &press);
  QApplication::sendEvent(&button, &release);
  EXPECT_EQ(pressed, 2);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), "Export");
}

TEST_F(ComponentsTest, EmptyStateViewTakesTheWidthAndAtLeast180Points) {
  EmptyStateView view("No Volumes", "externaldrive.badge.questionmark",
                      "No browsable mounted volume was returned by Linux.");
  EXPECT_EQ(view.heightForWidth(576), 180);
  // A narrow view wraps the message onto more lines and grows past 180.
  EmptyStateView wordy("No Matching Processes", "magnifyingglass",
                       "No process matches “a rather long query that the user typed into the search field”.");
  EXPECT_GT(wordy.heightForWidth(70), wordy.heightForWidth(576));

  view.resize(576, 220);
  const auto images = renderBoth(view, "empty-state");
  // The symbol is centred horizontally and drawn in the secondary colour.
  bool symbolInk = false;
  // Works out the top of the centred column: a 32-point symbol, a gap of 10, the headline, another
  // 10 and a caption of one line. With line heights of 20 and 15, for example, the column is 87
  // high and starts at (220 - 87) / 2 = 66.5.
  const double top = (220 - (32 + 10 + QFontMetricsF(toolkit::Fonts::style(toolkit::TextStyle::headline)).height() +
                             10 + QFontMetricsF(toolkit::Fonts::style(toolkit::TextStyle::caption)).height())) /
                     2;
  // Searches a box around the centre line, 576 / 2 = 288, and accepts any solid pixel, because a
  // symbol drawn in outline may be empty at its very centre.
  for (double dx = -12; dx <= 12; dx += 1) {
    for (double dy = 4; dy < 28; dy += 1) symbolInk |= at(images.x2, 288 + dx, top + dy).alpha() > 100;
  }
  EXPECT_TRUE(symbolInk);
  EXPECT_EQ(at(images.x1, 20, 20).alpha(), 0) << "no background of its own";
}

}  // namespace
}  // namespace hv::ui::components

namespace hv::ui::components {
namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// Puts four components in one shown window, sets each to what it already shows and expects no
// paint event. A real change must then repaint, which also proves that the counter is working.
TEST_F(ComponentsTest, SettingTheSameValuesRepaintsNothing) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* gauge = new RingGauge(0.4, "40%", "CPU Load", cyan, 12);
  auto* row = new MetricRow("User", "12.5%", cyan);
  auto* bar = new UsageBar(0.4, pink, 7);
  auto* chart = new Sparkline({0.1, 0.2}, green, viewmodel::ClosedRange{0, 1});
  // The element type is spelled out because pointers to four different classes would not deduce a
  // common one.
  for (QWidget* w : std::initializer_list<QWidget*>{gauge, row, bar, chart}) layout->addWidget(w);
  window.resize(300, 400);
  window.show();
  QApplication::processEvents();

  PaintCounter counter;
  // Installed after the window has been shown and its events processed, so the first paints are
  // not counted.
  for (QWidget* w : std::initializer_list<QWidget*>{gauge, row, bar, chart}) w->installEventFilter(&counter);
  gauge->setValue(0.4);
  gauge->setTitle("40%");
  row->setValue("12.5%");
  row->setColor(cyan);
  bar->setValue(0.4);
  chart->setValues({0.1, 0.2});
  // Repaints requested through update() are delivered by the event loop, so the count means
  // nothing until pending events have been processed.
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 0);

  row->setValue("12.6%");
  QApplication::processEvents();
  EXPECT_GE(counter.paints, 1);
  // The row's repaint is already in the total, so the gauge is judged by what it adds to this
  // number.
  const int afterRow = counter.paints;
  gauge->setValue(std::nan(""));  // draws like 0, which differs from 0.4
  QApplication::processEvents();
  EXPECT_GT(counter.paints, afterRow);
}

}  // namespace
}  // namespace hv::ui::components
