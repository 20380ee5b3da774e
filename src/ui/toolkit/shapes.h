#pragma once

// The shapes the views draw (rectangles, rounded rectangles, capsules,
// circles), fills, strokes with round caps, borders drawn inside a shape,
// trimmed circle outlines, and the "background in a shape" paint. Sizes in
// points. Continuous corners are drawn as circular rounded corners.

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>

class QPainter;

namespace hv::ui::toolkit {

struct Shape {
  enum class Kind { rectangle, roundedRectangle, capsule, circle };
  Kind kind = Kind::rectangle;
  double cornerRadius = 0;  // roundedRectangle only

  static Shape rectangle() { return {Kind::rectangle, 0}; }
  static Shape roundedRectangle(double radius) { return {Kind::roundedRectangle, radius}; }
  static Shape capsule() { return {Kind::capsule, 0}; }
  // The largest circle centred in the bounds.
  static Shape circle() { return {Kind::circle, 0}; }

  QPainterPath path(const QRectF& bounds) const;
};

// A pen of `width` points with the given caps and joins.
QPen strokePen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin);
// A pen with round caps and joins.
QPen roundStrokePen(const QColor& color, double width);

void fillShape(QPainter& painter, const Shape& shape, const QRectF& bounds, const QBrush& brush);
// A border of `width` drawn inside the shape's outline.
void strokeBorder(QPainter& painter, const Shape& shape, const QRectF& bounds, const QColor& color,
                  double width);

// The circle centred in `bounds` (inset by half the pen width, so that the
// stroke stays inside), trimmed to the part from `from` to `to` (fractions
// of the full turn, 0...1), starting at the top and running clockwise.
void strokeTrimmedCircle(QPainter& painter, const QRectF& bounds, double from, double to, const QPen& pen);

// Device pixels per point of what `painter` paints into: the screen's
// backing store, or the image a widget is rendered into (the widget's own
// ratio is the screen's even then). Images drawn by hand use it.
double paintPixelRatio(const QPainter& painter);

// Fills `shape` taking `bounds` with `color` (behind whatever is drawn next).
void vitalsBackground(QPainter& painter, const QRectF& bounds, const QColor& color, const Shape& shape);

}  // namespace hv::ui::toolkit
