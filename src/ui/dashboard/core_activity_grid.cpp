/*
 * Draws all core tiles in one widget and answers tool tips by hit testing. tileRects is the common
 * source of positions for painting and for tileAt, so what is drawn and what is hovered agree.
 * heightForWidth asks for the columns with the same limits, which keeps the reserved height in
 * step with the rows. tiles_ and numbers_ run in parallel, index by index.
 */
#include "ui/dashboard/core_activity_grid.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "ui/components/qt_paint.h"
#include "ui/toolkit/adaptive_grid_layout.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/shapes.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using toolkit::AdaptiveGridLayout;

CoreActivityGrid::CoreActivityGrid(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Lets the parent's layout ask heightForWidth, since the number of rows depends on the width.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void CoreActivityGrid::setTiles(std::vector<viewmodel::CoreTile> tiles) {
  if (tiles == tiles_) return;
  const bool countChanged = tiles.size() != tiles_.size();
  // The numbers are laid out once per count; only the fills and tips change
  // from reading to reading.
  if (countChanged) {
    // paintEvent reads numbers_ by tile index, so there must be one run per tile. This has to
    // happen before the move below, while the new list still holds its tiles.
    numbers_.clear();
    const QFont& font = toolkit::Fonts::system(numberPoints, QFont::Bold, toolkit::FontDesign::rounded);
    for (const auto& tile : tiles) {
      numbers_.emplace_back(font);
      numbers_.back().setText(qtext(tile.number));
    }
  }
  tiles_ = std::move(tiles);
  // An equal count gives the same rows at a given width, so a repaint is enough then.
  if (countChanged) updateGeometry();
  update();
}

std::vector<QRectF> CoreActivityGrid::tileRects(double width) const {
  std::vector<QRectF> rects;
  if (tiles_.empty()) return rects;
  const auto columns = AdaptiveGridLayout::columnsFor(width, minimumColumn, maximumColumn, spacing);
  const double used = columns.count * columns.width + (columns.count - 1) * spacing;
  // With 8 columns of 28 the grid uses 8 * 28 + 7 * 5 = 259, so a width of 300 leaves 20.5 on the
  // left. Tile 9 is then in row 1, column 1, at x = 53.5 and y = 31.
  const double left = std::max(0.0, (width - used) / 2);
  rects.reserve(tiles_.size());
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    const auto row = static_cast<double>(i / static_cast<std::size_t>(columns.count));
    const auto column = static_cast<double>(i % static_cast<std::size_t>(columns.count));
    rects.emplace_back(left + column * (columns.width + spacing), row * (tileHeight + spacing), columns.width,
                       tileHeight);
  }
  return rects;
}

// A point in the gap between tiles, or beyond the last one, belongs to no tile.
int CoreActivityGrid::tileAt(const QPointF& point) const {
  const auto rects = tileRects(width());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].contains(point)) return static_cast<int>(i);
  }
  return -1;
}

int CoreActivityGrid::heightForWidth(int width) const {
  if (tiles_.empty()) return 0;
  const auto columns = AdaptiveGridLayout::columnsFor(width, minimumColumn, maximumColumn, spacing);
  const std::size_t count = static_cast<std::size_t>(columns.count);
  // Rounds up to whole rows: 17 tiles in 8 columns give 24 / 8 = 3 rows, hence a height of 3 * 26
  // + 2 * 5 = 88.
  const auto rows = static_cast<double>((tiles_.size() + count - 1) / count);
  return static_cast<int>(std::ceil(rows * tileHeight + (rows - 1) * spacing));
}

QSize CoreActivityGrid::sizeHint() const {
  // Room for eight of the widest columns, each with its gap: 8 * 33 = 264.
  const int w = 8 * static_cast<int>(maximumColumn + spacing);
  return QSize(w, heightForWidth(w));
}

QSize CoreActivityGrid::minimumSizeHint() const { return QSize(static_cast<int>(minimumColumn), 0); }

void CoreActivityGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto rects = tileRects(width());
  const QRectF dirty = event->rect();
  const auto shape = toolkit::Shape::roundedRectangle(cornerRadius);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // Skips tiles outside the exposed area, which saves work when only part of a large grid is
    // repainted.
    if (!rects[i].intersects(dirty)) continue;
    toolkit::fillShape(painter, shape, rects[i], paintColor(tiles_[i].fill, this));
    painter.setPen(paintColor(tiles_[i].numberPaint, this));
    const toolkit::TextRun& number = numbers_[i];
    number.draw(painter, QPointF(rects[i].center().x() - number.width() / 2,
                                 rects[i].center().y() - number.height() / 2));
  }
}

bool CoreActivityGrid::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const int i = tileAt(help->pos());
    if (i >= 0) {
      QToolTip::showText(help->globalPos(), qtext(tiles_[static_cast<std::size_t>(i)].toolTip), this);
    } else {
      // Hides a tip left from a neighbouring tile when the pointer rests in a gap.
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

}  // namespace hv::ui::dashboard
