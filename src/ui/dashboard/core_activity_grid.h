#pragma once

// The CPU card's core tiles: one rounded tile per logical processor, 26
// points high, in adaptive columns of 18 to 28 points with 5 points between
// columns and rows, the grid centred in the width; each tile shows its
// number and has a tool tip with the core's load. Drawn by one widget (a
// machine may have hundreds of processors), the fills resolved against the
// colour scheme when painting.

#include <QWidget>
#include <vector>

#include "ui/toolkit/text_run.h"
#include "ui/viewmodel/cpu_card_model.h"

namespace hv::ui::dashboard {

class CoreActivityGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr double minimumColumn = 18;
  static constexpr double maximumColumn = 28;
  static constexpr double spacing = 5;
  static constexpr double tileHeight = 26;
  static constexpr double cornerRadius = 4;
  static constexpr double numberPoints = 7;

  explicit CoreActivityGrid(QWidget* parent = nullptr);

  void setTiles(std::vector<viewmodel::CoreTile> tiles);
  const std::vector<viewmodel::CoreTile>& tiles() const { return tiles_; }

  // The tile rectangles for a width, in order.
  std::vector<QRectF> tileRects(double width) const;
  // The tile under a point, or -1.
  int tileAt(const QPointF& point) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  std::vector<viewmodel::CoreTile> tiles_;
  // One laid-out number per tile, made when the tiles change.
  std::vector<toolkit::TextRun> numbers_;
};

}  // namespace hv::ui::dashboard
