/*
 * Turns shape descriptions into painter paths and fills or strokes them within given bounds. Fills
 * use the path directly; borders and trimmed circles first shrink the geometry by half the stroke
 * width, because a pen paints equally on both sides of its path. The stroking functions save and
 * restore the painter, so the caller's pen and brush survive.
 */
#include "ui/toolkit/shapes.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace hv::ui::toolkit {
namespace {
QRectF centredSquare(const QRectF& bounds) {
  // Bounds of 100 by 40 give a square of side 40, starting 30 in from the left edge.
  const double side = std::min(bounds.width(), bounds.height());
  return QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
}
}  // namespace

QPainterPath Shape::path(const QRectF& bounds) const {
  QPainterPath p;
  switch (kind) {
    case Kind::rectangle:
      p.addRect(bounds);
      break;
    case Kind::roundedRectangle: {
      // Limited to half the shorter side: a radius of 30 in 100 by 40 becomes 20, the same outline
      // as a capsule.
      const double r = std::clamp(cornerRadius, 0.0, std::min(bounds.width(), bounds.height()) / 2);
      p.addRoundedRect(bounds, r, r);
      break;
    }
    case Kind::capsule: {
      const double r = std::min(bounds.width(), bounds.height()) / 2;
      p.addRoundedRect(bounds, r, r);
      break;
    }
    case Kind::circle:
      p.addEllipse(centredSquare(bounds));
      break;
  }
  return p;
}

QPen strokePen(const QColor& color, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
  QPen pen(color);
  pen.setWidthF(width);
  pen.setCapStyle(cap);
  pen.setJoinStyle(join);
  return pen;
}

QPen roundStrokePen(const QColor& color, double width) {
  return strokePen(color, width, Qt::RoundCap, Qt::RoundJoin);
}

void fillShape(QPainter& painter, const Shape& shape, const QRectF& bounds, const QBrush& brush) {
  painter.fillPath(shape.path(bounds), brush);
}

void strokeBorder(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& color,
                  double width) {
  const double h = width / 2;
  Shape inset = shape;
  // The path's radius shrinks with its inset so that the stroke's outer edge keeps the requested
  // corner: radius 10 and width 2 give a path of radius 9. Capsules and circles need no such step,
  // as they derive their rounding from the inset bounds.
  if (inset.kind == Shape::Kind::roundedRectangle) inset.cornerRadius = std::max(0.0, inset.cornerRadius - h);
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(strokePen(color, width));
  painter.drawPath(inset.path(bounds.adjusted(h, h, -h, -h)));
  painter.restore();
}

void strokeTrimmedCircle(QPainter& painter, const QRectF& bounds, double from, double to, const QPen& pen) {
  from = std::clamp(from, 0.0, 1.0);
  to = std::clamp(to, 0.0, 1.0);
  // An empty or reversed range draws nothing, not even a dot from round caps.
  if (to <= from) return;
  const double h = pen.widthF() / 2;
  const QRectF circle = centredSquare(bounds).adjusted(h, h, -h, -h);
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(pen);
  // A full turn is drawn as a closed ellipse, so no caps or seam show at the top.
  if (to - from >= 1.0) {
    painter.drawEllipse(circle);
  } else {
    // Qt angles run counter-clockwise from three o'clock, in 1/16 degree.
    const int start = static_cast<int>(std::lround((90.0 - from * 360.0) * 16));
    // Negative spans run clockwise. From 0 to 0.25 gives start 1440 and span -1440, the quarter
    // from the top to three o'clock.
    const int span = -static_cast<int>(std::lround((to - from) * 360.0 * 16));
    painter.drawArc(circle, start, span);
  }
  painter.restore();
}

double paintPixelRatio(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  // While a widget is rendered into an image, the painter's own device is still the widget; the
  // engine's device is the actual target, so it is asked first.
  if (engine && engine->paintDevice()) return engine->paintDevice()->devicePixelRatioF();
  return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

void vitalsBackground(QPainter& painter, const QRectF& bounds, const QColor& color, const Shape& shape) {
  fillShape(painter, shape, bounds, color);
}

}  // namespace hv::ui::toolkit
