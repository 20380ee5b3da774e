/*
 * Checks two layout components by showing them at fixed sizes and then reading both widget
 * geometry and rendered pixels. The first test puts the horizontal fit one point below and exactly
 * at its threshold and tells its two forms apart by where the buttons end up. The second fills a
 * scroll view with more cards than fit, looks for the missing scroll bar and sends a wheel event
 * to move the page. Both run under the dark palette, which the fixture sets on the whole
 * application and puts back afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "tests/ui/render_support.h"
#include "ui/components/capsule_button.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/metric_row.h"
#include "ui/components/vitals_horizontal_fit.h"
#include "ui/components/vitals_scroll_view.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/qt_appearance_applier.h"
#include "ui/toolkit/qt_colors.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::components {
namespace {
using namespace hv::ui::toolkit;
using hv::testing::at;

// The palette is shared by the whole application, so original_ is captured during construction,
// before SetUp replaces it. Without the restore in TearDown, later tests would inherit the dark
// one.
class AdaptiveLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setPalette(QtAppearanceApplier::darkPalette());
    QApplication::processEvents();
  }
  void TearDown() override { QApplication::setPalette(original_); }
  QPalette original_ = QApplication::palette();
};

// The header's two forms: identity and controls in one row, or stacked.
QWidget* headerForm(bool wide) {
  auto* form = new QWidget;
  // The casts give both branches of the conditional one type, since the two helpers return
  // different layout classes.
  QBoxLayout* layout = wide ? static_cast<QBoxLayout*>(hstack(16)) : static_cast<QBoxLayout*>(vstack(12));
  form->setLayout(layout);
  add(layout, new TextLabel("Host Vitals", Fonts::system(23, QFont::Bold, FontDesign::rounded)));
  if (wide) addSpacer(layout, 12);
  auto* controls = hstack(8);
  for (const char* title : {"Pause", "Refresh", "Export", "Quit"}) {
    add(controls, new CapsuleButton(title, "power", {}));
  }
  add(layout, controls);
  return form;
}

TEST_F(AdaptiveLayoutTest, HeaderShowsItsWideFormFrom900Points) {
  for (int width : {899, 900}) {
    QWidget page;
    auto* column = vstack(0);
    page.setLayout(column);
    auto* fit = new VitalsHorizontalFit(900, headerForm(true), headerForm(false));
    add(column, fit);
    // Takes up the spare height of the 200-point page, so that the fit keeps its own height and
    // the check for less than 50 means something.
    column->addStretch();
    page.show();
    page.resize(width, 200);
    QApplication::processEvents();
    // A window can refuse to shrink below its content's minimum width. If that happened at 899,
    // the expectations below would be judging the wrong width.
    ASSERT_EQ(fit->width(), width);

    const bool wide = width >= 900;
    EXPECT_EQ(fit->isShowingPrimary(), wide);
    const auto images = hv::testing::renderBoth(*fit, QString("horizontal-fit-%1").arg(width));
    // The wide form ends its controls at the trailing edge on the title's
    // line; the narrow form puts them on a line of their own at the leading edge.
    const auto buttons = fit->current()->findChildren<CapsuleButton*>();
    ASSERT_EQ(buttons.size(), 4);
    // The buttons sit inside nested layouts, so their corners are mapped into the fit's
    // coordinates. QRect::right() is left + width - 1, so a button flush with the edge of a
    // 900-point fit ends at 899.
    const QRect quit(buttons.back()->mapTo(fit, QPoint()), buttons.back()->size());
    const QRect pause(buttons.front()->mapTo(fit, QPoint()), buttons.front()->size());
    if (wide) {
      EXPECT_EQ(quit.right(), width - 1);
      EXPECT_LT(fit->height(), 50);
    } else {
      EXPECT_EQ(pause.left(), 0);
      EXPECT_GT(pause.top(), 25);
    }
    for (const QImage& image : {images.x1, images.x2}) {
      EXPECT_GT(at(image, quit.center().x(), quit.center().y()).alpha(), 0) << "the capsule is drawn";
    }
  }
}

TEST_F(AdaptiveLayoutTest, ScrollViewShowsAPageWithoutIndicators) {
  auto* page = new QWidget;
  auto* stack = vstack(18);
  setPadding(stack, 20);
  page->setLayout(stack);
  // Six cards of four rows are taller than the 400-point view, which leaves something to scroll.
  for (int i = 0; i < 6; ++i) {
    auto* rows = new QWidget;
    auto* list = vstack(8);
    rows->setLayout(list);
    for (int r = 0; r < 4; ++r) add(list, new MetricRow(QString("Row %1").arg(r), "12.5%", QColor(Qt::cyan)));
    stack->addWidget(new DashboardCard(QString("Card %1").arg(i), QString("subtitle"), "cpu", QColor(Qt::cyan), rows));
  }
  VitalsScrollView view(Qt::Vertical, page);
  view.resize(480, 400);
  view.show();
  QApplication::processEvents();
  EXPECT_EQ(page->width(), 480);
  EXPECT_GT(page->height(), 400);
  EXPECT_FALSE(view.verticalScrollBar()->isVisible());

  const auto top = hv::testing::renderBoth(view, "scroll-view-top");
  // The card's border runs down the page's trailing edge, 20 in, with no bar
  // drawn over it.
  const QColor surface = toQColor(viewmodel::VitalsTheme::cardSurface(viewmodel::ColorScheme::dark));
  // The padding takes the last 20 of 480 points, so the card ends at 460: x = 470 lies in the
  // padding and x = 450 inside the card.
  for (const QImage& image : {top.x1, top.x2}) {
    EXPECT_EQ(at(image, 470, 200).alpha(), 0) << "the page padding is transparent to the edge";
    const QColor inside = at(image, 450, 200);
    EXPECT_NEAR(inside.red(), surface.red(), 6);
  }

  // An angle delta of 120 is one wheel notch, so -360 is three notches down. The event goes to the
  // viewport, where a scroll area receives its wheel input, and the page then sits at minus the
  // bar's value even though the bar is hidden.
  QWheelEvent wheel(QPointF(200, 200), view.mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, -360),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &wheel);
  EXPECT_GT(view.verticalScrollBar()->value(), 0);
  EXPECT_EQ(page->y(), -view.verticalScrollBar()->value());
  hv::testing::renderBoth(view, "scroll-view-scrolled");
}

}  // namespace
}  // namespace hv::ui::components
