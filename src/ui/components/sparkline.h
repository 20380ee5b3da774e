#pragma once

// A filled line chart of values in order, oldest first: the area under the
// line in the accent at opacity 0.12 and the line in the accent, 2 points
// wide with round caps and joins. It takes all the space offered; the paths
// are made for that size (see viewmodel::SparklineGeometry) and drawn inset
// by half the line width, so that a line on an edge is not cut in half.
// Hidden from accessibility.
//
// Drawing cost: the line's inner segments go through the raster engine's
// line rasteriser with square ends, which cover a round join entirely (a
// tenth as costly as stroking the path with round joins); the first and
// last segments are stroked with round caps. The area is filled without
// antialiasing: its only slanted edge lies under the line.

#include <QColor>
#include <QPainterPath>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "ui/viewmodel/sparkline_geometry.h"

namespace hv::ui::components {

class Sparkline : public QWidget {
  Q_OBJECT

 public:
  static constexpr double lineWidth = 2;
  static constexpr double fillOpacity = 0.12;

  Sparkline(std::vector<double> values, const QColor& accent,
            std::optional<viewmodel::ClosedRange> fixedRange = std::nullopt, QWidget* parent = nullptr);

  void setValues(std::vector<double> values);
  void setAccent(const QColor& accent);
  void setFixedRange(std::optional<viewmodel::ClosedRange> fixedRange);
  const std::vector<double>& values() const { return values_; }

  // The fill and the line path for a size, in that size's coordinates.
  std::pair<QPainterPath, QPainterPath> makePaths(const QSizeF& size) const;

  QSize sizeHint() const override { return QSize(200, 62); }
  QSize minimumSizeHint() const override { return QSize(0, 0); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void invalidatePaths();

  std::vector<double> values_;
  QColor accent_;
  std::optional<viewmodel::ClosedRange> fixedRange_;
  // The fill polygon and line points of the current size, made on the
  // first paint after a change.
  struct Drawing {
    QPolygonF fill;
    QPolygonF line;
    QList<QLineF> innerSegments;
  };
  std::optional<Drawing> drawing_;
};

}  // namespace hv::ui::components
