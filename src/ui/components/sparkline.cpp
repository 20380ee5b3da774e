/*
 * Turns a list of values into a filled area and a line, with the geometry computed by
 * SparklineGeometry. The points are kept in drawing_, which is built on the first paint and reused
 * until the values, the range or the size change. A new accent only repaints, because colour is
 * applied at paint time. The public makePaths computes separately, for any size and without the
 * inset.
 */
#include "ui/components/sparkline.h"

#include <QPainter>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/shapes.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;
using viewmodel::PathElement;

namespace {
QPainterPath toPath(const std::vector<PathElement>& elements, const QPointF& offset) {
  QPainterPath path;
  for (const PathElement& e : elements) {
    switch (e.kind) {
      case PathElement::Kind::moveTo:
        path.moveTo(offset + QPointF(e.x, e.y));
        break;
      case PathElement::Kind::lineTo:
        path.lineTo(offset + QPointF(e.x, e.y));
        break;
      case PathElement::Kind::close:
        path.closeSubpath();
        break;
    }
  }
  return path;
}

// Two absent ranges are equal, and an absent one never equals a present one; only after that are
// the bounds read.
bool sameRange(const std::optional<viewmodel::ClosedRange>& a, const std::optional<viewmodel::ClosedRange>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->lower == b->lower && a->upper == b->upper);
}
}  // namespace

Sparkline::Sparkline(std::vector<double> values, const QColor& accent,
                     std::optional<viewmodel::ClosedRange> fixedRange, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), accent_(accent), fixedRange_(fixedRange) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  Accessibility::setHidden(this, true);
}

// Takes the size as it is, so these paths do not coincide with the painted ones, which are shrunk
// and shifted by the inset.
std::pair<QPainterPath, QPainterPath> Sparkline::makePaths(const QSizeF& size) const {
  const viewmodel::SparklinePaths paths =
      viewmodel::SparklineGeometry::makePaths(values_, fixedRange_, size.width(), size.height());
  return {toPath(paths.fill, QPointF()), toPath(paths.line, QPointF())};
}

void Sparkline::setValues(std::vector<double> values) {
  if (values == values_) return;
  values_ = std::move(values);
  invalidatePaths();
}

void Sparkline::setAccent(const QColor& accent) {
  if (accent == accent_) return;
  accent_ = accent;
  update();
}

void Sparkline::setFixedRange(std::optional<viewmodel::ClosedRange> fixedRange) {
  if (sameRange(fixedRange, fixedRange_)) return;
  fixedRange_ = fixedRange;
  invalidatePaths();
}

// Every change that moves points must come through here; update() alone would repaint the old
// ones.
void Sparkline::invalidatePaths() {
  drawing_.reset();
  update();
}

void Sparkline::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // No update() is needed, as Qt sends a paint event after a resize of a visible widget.
  drawing_.reset();
}

void Sparkline::paintEvent(QPaintEvent*) {
  if (!drawing_) {
    // At 200 × 62 the inset is 1: the geometry is made for 198 × 60 and each point is then shifted
    // by 1 both ways.
    const double inset = lineWidth / 2;
    const viewmodel::SparklinePaths paths = viewmodel::SparklineGeometry::makePaths(
        values_, fixedRange_, width() - 2 * inset, height() - 2 * inset);
    Drawing d;
    for (const PathElement& e : paths.fill) {
      // The closing element is dropped because drawPolygon joins the last point to the first
      // itself.
      if (e.kind != PathElement::Kind::close) d.fill << QPointF(e.x + inset, e.y + inset);
    }
    for (const PathElement& e : paths.line) d.line << QPointF(e.x + inset, e.y + inset);
    // Leaves out the first and last segments. Five points give i = 2 and 3, the segments from
    // point 1 to 2 and from 2 to 3; two or three points give none.
    for (qsizetype i = 2; i + 1 < d.line.size(); ++i) d.innerSegments << QLineF(d.line[i - 1], d.line[i]);
    drawing_ = std::move(d);
  }
  // One point is no line, and its fill has no area: nothing to see.
  if (drawing_->line.size() < 2) return;

  QPainter painter(this);
  QColor fill = accent_;
  fill.setAlphaF(accent_.alphaF() * static_cast<float>(fillOpacity));
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  // The area comes first so that the line covers its edge, and before antialiasing is switched on.
  painter.drawPolygon(drawing_->fill);

  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(strokePen(accent_, lineWidth, Qt::SquareCap));
  painter.drawLines(drawing_->innerSegments);
  painter.setPen(roundStrokePen(accent_, lineWidth));
  const QPolygonF& line = drawing_->line;
  painter.drawLine(line[0], line[1]);
  // With two points the first segment is also the last, and a translucent accent would darken if
  // it were drawn twice.
  if (line.size() > 2) painter.drawLine(line[line.size() - 2], line[line.size() - 1]);
}

}  // namespace hv::ui::components
