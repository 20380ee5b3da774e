/*
 * Places items in equal columns whose number follows from the width. columnsFor settles the count
 * and width, and layoutItems walks the items row by row, either only measuring (for
 * heightForWidth) or also setting geometries (for setGeometry), so both come from the same
 * arithmetic. The layout owns its items and deletes them in its destructor. columns() tells the
 * result of the last setGeometry, as measuring leaves it alone.
 */
#include "ui/toolkit/adaptive_grid_layout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace hv::ui::toolkit {

AdaptiveGridLayout::Columns AdaptiveGridLayout::columnsFor(double width, double minimum, double maximum,
                                                           double spacing) {
  // n columns need n * minimum + (n - 1) * spacing, hence one spacing added on both sides of the
  // division; minimum + spacing must be above zero. With minimum 100 and spacing 10, a width of
  // 320 gives floor(330 / 110) = 3 columns of 100, while 319 gives 2 of 154.5 before the maximum
  // applies.
  const int count = std::max(1, static_cast<int>(std::floor((width + spacing) / (minimum + spacing))));
  const double shared = (width - spacing * (count - 1)) / count;
  return Columns{count, std::max(0.0, std::min(shared, maximum))};
}

AdaptiveGridLayout::AdaptiveGridLayout(double minimum, double maximum, double spacing, double rowSpacing,
                                       QWidget* parent)
    : QLayout(parent), minimum_(minimum), maximum_(maximum), spacing_(spacing), rowSpacing_(rowSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void AdaptiveGridLayout::addItem(QLayoutItem* item) { items_.append(item); }
int AdaptiveGridLayout::count() const { return static_cast<int>(items_.size()); }
// value() gives null past the end, which is how callers walking a QLayout know to stop.
QLayoutItem* AdaptiveGridLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* AdaptiveGridLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

Qt::Orientations AdaptiveGridLayout::expandingDirections() const { return Qt::Horizontal; }
bool AdaptiveGridLayout::hasHeightForWidth() const { return true; }

int AdaptiveGridLayout::heightForWidth(int width) const {
  const QMargins m = contentsMargins();
  // Only the width matters when measuring, so the rectangle has no height; the vertical margins
  // are added back afterwards.
  return layoutItems(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

QSize AdaptiveGridLayout::minimumSize() const {
  int width = 0;
  for (QLayoutItem* item : items_) width = std::max(width, item->minimumSize().width());
  // Capped at one column's minimum, so that an item with a wide minimum does not keep the grid
  // from shrinking to a single column.
  width = std::min(width, static_cast<int>(std::ceil(minimum_)));
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), 0);
}

QSize AdaptiveGridLayout::sizeHint() const {
  const QMargins m = contentsMargins();
  // As wide as one column at its maximum, though the grid may still split that width: minimum 100,
  // maximum 250 and spacing 10 give two columns.
  const int width = static_cast<int>(std::ceil(maximum_)) + m.left() + m.right();
  return QSize(width, heightForWidth(width));
}

int AdaptiveGridLayout::itemHeight(QLayoutItem* item, int width) {
  const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
  return std::max(h, item->minimumSize().height());
}

void AdaptiveGridLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  layoutItems(rect.marginsRemoved(contentsMargins()), true);
}

int AdaptiveGridLayout::layoutItems(const QRect& rect, bool apply) const {
  QList<QLayoutItem*> visible;
  for (QLayoutItem* item : items_) {
    // Empty items, such as those of hidden widgets, take no cell, so the later ones move up.
    if (!item->isEmpty()) visible.append(item);
  }
  const Columns columns = columnsFor(rect.width(), minimum_, maximum_, spacing_);
  if (apply) columns_ = columns;
  // Items get whole pixels, but x advances by the unrounded width, so the rounding does not add
  // up: three columns in 100 without spacing start at 0, 33 and 67, each 33 wide.
  const int columnWidth = static_cast<int>(std::floor(columns.width));
  double y = rect.y();
  for (qsizetype start = 0; start < visible.size(); start += columns.count) {
    const qsizetype end = std::min<qsizetype>(start + columns.count, visible.size());
    int rowHeight = 0;
    for (qsizetype i = start; i < end; ++i) rowHeight = std::max(rowHeight, itemHeight(visible[i], columnWidth));
    if (apply) {
      for (qsizetype i = start; i < end; ++i) {
        QLayoutItem* item = visible[i];
        const double x = rect.x() + static_cast<double>(i - start) * (columns.width + spacing_);
        const bool stretch = item->expandingDirections() & Qt::Vertical;
        const int h = stretch ? rowHeight : itemHeight(item, columnWidth);
        // Half the spare height goes above the item; for a stretched one h equals rowHeight and
        // the offset is 0.
        const int top = static_cast<int>(std::lround(y)) + (rowHeight - h) / 2;
        item->setGeometry(QRect(static_cast<int>(std::lround(x)), top, columnWidth, h));
      }
    }
    y += rowHeight;
    if (end < visible.size()) y += rowSpacing_;
  }
  return static_cast<int>(std::lround(y - rect.y()));
}

}  // namespace hv::ui::toolkit
