/*
 * Converts a series of values into drawing commands for a line and the area beneath it. It first
 * settles the vertical scale, then walks the values once, adding each point to both paths so that
 * the outline and the fill coincide.
 */
#include "ui/viewmodel/sparkline_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv::ui::viewmodel {

SparklinePaths SparklineGeometry::makePaths(std::span<const double> values,
                                            std::optional<ClosedRange> fixedRange, double width,
                                            double height) {
  SparklinePaths paths;
  const std::size_t n = values.size();
  // The negated comparisons also reject a NaN size, which `width <= 0` would let through.
  if (n == 0 || !(width > 0) || !(height > 0)) return paths;

  double lower = 0;
  double upper = 1;
  if (fixedRange) {
    // Accepts a range given in either order.
    lower = std::min(fixedRange->lower, fixedRange->upper);
    upper = std::max(fixedRange->lower, fixedRange->upper);
  } else {
    // Starts inverted so that the first finite value replaces both ends; still inverted afterwards
    // means there was none.
    lower = std::numeric_limits<double>::infinity();
    upper = -std::numeric_limits<double>::infinity();
    for (double v : values) {
      if (!std::isfinite(v)) continue;
      lower = std::min(lower, v);
      upper = std::max(upper, v);
    }
    if (lower > upper) {  // no finite value
      lower = 0;
      upper = 1;
    }
  }
  // Avoids dividing by zero: 5, 5, 5 is scaled to 5…6 and drawn along the bottom edge.
  if (upper == lower) upper = lower + 1;
  const double span = upper - lower;
  const double step = n >= 2 ? width / static_cast<double>(n - 1) : 0;

  // The three extra elements are the opening move, the final drop to the bottom edge and the
  // close.
  paths.fill.reserve(n + 3);
  paths.line.reserve(n);
  double lastX = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // NaN is handled first because std::clamp would pass it through.
    const double c = std::isnan(values[i]) ? lower : std::clamp(values[i], lower, upper);
    // The last point sits exactly on the right edge.
    const double x = i + 1 == n && n >= 2 ? width : static_cast<double>(i) * step;
    // For 10, 20, 30 at height 100, the 20 gives 100 − 100 × 0.5 = 50.
    const double y = height - height * ((c - lower) / span);
    const auto kind = i == 0 ? PathElement::Kind::moveTo : PathElement::Kind::lineTo;
    if (i == 0) paths.fill.push_back({PathElement::Kind::moveTo, 0, height});
    paths.fill.push_back({PathElement::Kind::lineTo, x, y});
    paths.line.push_back({kind, x, y});
    lastX = x;
  }
  paths.fill.push_back({PathElement::Kind::lineTo, lastX, height});
  paths.fill.push_back({PathElement::Kind::close, 0, 0});
  return paths;
}

}  // namespace hv::ui::viewmodel
