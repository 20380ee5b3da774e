#pragma once

// The two paths of a sparkline chart, as plain data: the filled area under
// the line and the line itself, for values in order (oldest first) drawn
// into a width and height in points (y grows downward).
//
// Scale: a fixed range when given, otherwise the smallest to the largest
// value; an empty span becomes lower … lower + 1. Point i lies at
// x = i × w ÷ (n − 1) (0 for a single value) and y = h − h × (c − lower) ÷
// span, c being the value limited to the range, so the lowest value lies on
// the bottom edge, the highest on the top edge and the last point on the
// right edge. Only finite values set the scale (with none, it is 0 … 1); a
// value that is not a number is drawn on the bottom edge, an infinite one on
// the edge of its sign.

#include <optional>
#include <span>
#include <vector>

namespace hv::ui::viewmodel {

struct PathElement {
  enum class Kind { moveTo, lineTo, close };
  Kind kind;
  double x = 0;
  double y = 0;
  bool operator==(const PathElement&) const = default;
};

struct SparklinePaths {
  std::vector<PathElement> fill;
  std::vector<PathElement> line;
};

struct ClosedRange {
  double lower = 0;
  double upper = 1;
};

struct SparklineGeometry {
  SparklineGeometry() = delete;

  // Empty paths for no values or a width or height that is not above 0.
  // One pass over the values for the scale, one for both paths.
  static SparklinePaths makePaths(std::span<const double> values, std::optional<ClosedRange> fixedRange,
                                  double width, double height);
};

}  // namespace hv::ui::viewmodel
