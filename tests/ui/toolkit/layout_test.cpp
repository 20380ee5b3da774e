#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <limits>

#include "tests/ui/render_support.h"
#include "ui/toolkit/adaptive_grid_layout.h"
#include "ui/toolkit/first_fit_row.h"
#include "ui/toolkit/hidden_indicator_scroll_area.h"
#include "ui/toolkit/layout.h"

namespace hv::ui::toolkit {
namespace {

// A widget with a fixed ideal size that grows with the width it is given
// when asked (height for width), like a card of wrapped text.
class Block : public QWidget {
 public:
  Block(int width, int height, QWidget* parent = nullptr) : QWidget(parent), width_(width), height_(height) {}
  QSize sizeHint() const override { return QSize(width_, height_); }
  QSize minimumSizeHint() const override { return QSize(width_ / 2, height_); }

 private:
  int width_;
  int height_;
};

TEST(AdaptiveGridLayout, ColumnsFromTheWidth) {
  using Columns = AdaptiveGridLayout::Columns;
  struct Case {
    double width;
    Columns columns;
  };
  // The dashboard's grid: columns of at least 430, at most 680, 16 apart.
  for (const Case& c : {Case{680, {1, 680}}, Case{800, {1, 680}}, Case{875, {1, 680}}, Case{876, {2, 430}},
                        Case{1240, {2, 612}}, Case{1322, {3, 430}}, Case{400, {1, 400}}}) {
    EXPECT_EQ(AdaptiveGridLayout::columnsFor(c.width, 430, 680, 16), c.columns) << c.width;
  }
}

TEST(AdaptiveGridLayout, FillsColumnsRowByRowFromTheLeadingEdge) {
  QWidget page;
  auto* grid = new AdaptiveGridLayout(430, 680, 16, 16, &page);
  std::vector<Block*> cards;
  for (int h : {100, 140, 80, 80, 60, 200}) {
    cards.push_back(new Block(500, h));
    grid->addWidget(cards.back());
  }
  cards[1]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

  page.show();
  page.resize(1240, grid->heightForWidth(1240));
  grid->activate();
  EXPECT_EQ(grid->columns(), (AdaptiveGridLayout::Columns{2, 612}));
  EXPECT_EQ(cards[0]->geometry(), QRect(0, 20, 612, 100));    // centred in the 140-point row
  EXPECT_EQ(cards[1]->geometry(), QRect(628, 0, 612, 140));   // stretched: it expands vertically
  EXPECT_EQ(cards[2]->geometry(), QRect(0, 156, 612, 80));
  EXPECT_EQ(cards[5]->geometry(), QRect(628, 252, 612, 200));
  EXPECT_EQ(grid->heightForWidth(1240), 140 + 16 + 80 + 16 + 200);

  page.resize(720, grid->heightForWidth(720));
  grid->activate();
  EXPECT_EQ(cards[0]->geometry(), QRect(0, 0, 680, 100));  // one column, at most 680
  EXPECT_EQ(cards[1]->geometry().top(), 116);
  EXPECT_EQ(grid->heightForWidth(720), 100 + 140 + 80 + 80 + 60 + 200 + 5 * 16);
}

class FirstFitRowTest : public ::testing::Test {
 protected:
  // A wide form that would like 1000 points and a narrow form of two lines.
  FirstFitRow* makeRow(double breakpoint, QWidget* parent) {
    auto* wide = new Block(1000, 40);
    auto* narrow = new Block(300, 90);
    return new FirstFitRow(breakpoint, wide, narrow, parent);
  }
};

TEST_F(FirstFitRowTest, ChoosesByTheBreakpoint) {
  struct Case {
    double breakpoint;
    int width;
    bool wide;
  };
  for (const Case& c : {Case{FirstFitRow::headerBreakpoint, 899, false}, Case{FirstFitRow::headerBreakpoint, 900, true},
                        Case{FirstFitRow::footerBreakpoint, 720, true}, Case{FirstFitRow::footerBreakpoint, 719, false},
                        Case{FirstFitRow::processControlsBreakpoint, 560, true},
                        Case{FirstFitRow::processControlsBreakpoint, 559, false}}) {
    QWidget parent;
    FirstFitRow* row = makeRow(c.breakpoint, &parent);
    parent.show();  // a hidden widget receives its resize only when shown
    row->resize(c.width, 100);
    EXPECT_EQ(row->isShowingPrimary(), c.wide) << c.breakpoint << " at " << c.width;
    EXPECT_EQ(row->current()->isVisibleTo(row), true);
    EXPECT_EQ(row->current()->width(), c.width);  // the chosen form takes the full width
    EXPECT_EQ(row->heightForWidth(c.width), c.wide ? 40 : 90);
  }
  EXPECT_FALSE(FirstFitRow::showsPrimary(900, std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(FirstFitRowTest, WideBeforeTheFirstMeasurement) {
  QWidget parent;
  FirstFitRow* row = makeRow(FirstFitRow::headerBreakpoint, &parent);
  EXPECT_TRUE(row->isShowingPrimary());
  EXPECT_EQ(row->availableWidth(), std::numeric_limits<double>::max());
}

TEST_F(FirstFitRowTest, SwitchingFormsDoesNotChangeTheOfferedWidth) {
  QWidget window;
  auto* column = vstack(0);
  window.setLayout(column);
  FirstFitRow* row = makeRow(FirstFitRow::headerBreakpoint, nullptr);
  add(column, row);
  column->addStretch();
  const QSize minimumWide = row->minimumSizeHint();
  window.show();

  for (int width : {1200, 899, 900, 600, 1300}) {
    window.resize(width, 400);
    column->activate();
    EXPECT_EQ(row->width(), width);
    EXPECT_EQ(row->isShowingPrimary(), width >= 900) << width;
    EXPECT_EQ(row->availableWidth(), width);
    // Whichever form shows, the row asks for the narrow form's minimum width.
    EXPECT_EQ(row->minimumSizeHint().width(), minimumWide.width());
    EXPECT_EQ(row->height(), width >= 900 ? 40 : 90);
  }
}

TEST(HiddenIndicatorScrollArea, NeverShowsIndicatorsButStillScrolls) {
  HiddenIndicatorScrollArea area(Qt::Vertical);
  auto* page = new Block(300, 2000);
  area.setContent(page);
  area.resize(400, 500);
  area.show();
  QApplication::processEvents();

  EXPECT_FALSE(area.verticalScrollBar()->isVisible());
  EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
  EXPECT_EQ(page->width(), 400);  // the page is as wide as the area
  EXPECT_EQ(page->height(), 2000);
  QScrollBar* bar = area.verticalScrollBar();
  EXPECT_EQ(bar->maximum(), 1500);

  // The wheel scrolls.
  QWheelEvent wheel(QPointF(200, 200), area.mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(area.viewport(), &wheel);
  EXPECT_GT(bar->value(), 0);

  // So do the keys.
  const int afterWheel = bar->value();
  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(&area, &pageDown);
  EXPECT_GT(bar->value(), afterWheel);
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
  QApplication::sendEvent(&area, &end);
  EXPECT_EQ(bar->value(), 1500);
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
  QApplication::sendEvent(&area, &home);
  EXPECT_EQ(bar->value(), 0);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&area, &down);
  EXPECT_GT(bar->value(), 0);

  // A narrower area narrows the page; the indicators stay hidden.
  area.resize(250, 500);
  QApplication::processEvents();
  EXPECT_EQ(page->width(), 250);
  EXPECT_FALSE(area.verticalScrollBar()->isVisible());
}

TEST(LayoutHelpers, SpacingPaddingSpacersAndFrames) {
  QWidget row;
  auto* stack = hstack(10);
  row.setLayout(stack);
  setPadding(stack, 18);
  auto* a = new Block(28, 28);
  setFrame(a, 28, 28);
  auto* b = new Block(50, 10);
  add(stack, a);
  addSpacer(stack, 8);
  add(stack, b);
  row.resize(300, 64);
  stack->activate();
  EXPECT_EQ(a->geometry(), QRect(18, 18, 28, 28));
  EXPECT_EQ(b->geometry().right(), 300 - 18 - 1);
  EXPECT_EQ(b->geometry().center().y(), a->geometry().center().y());  // centred in the row
  // The spacer keeps at least 8 points (and the spacing) between them.
  EXPECT_EQ(row.minimumSizeHint().width(), 18 + 28 + 10 + 8 + 10 + 25 + 18);
}

}  // namespace
}  // namespace hv::ui::toolkit
