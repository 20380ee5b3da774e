/*
 * Checks how a series of values turns into the line and fill paths of a sparkline within a given
 * width and height. Points are spread evenly from x = 0 to the full width, and y grows downward,
 * so the low end of the scale sits at y = height. Small helpers build the expected element lists,
 * which are compared whole, so both order and count matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ui/viewmodel/sparkline_geometry.h"

namespace hv::ui::viewmodel {
namespace {
using Kind = PathElement::Kind;

PathElement move(double x, double y) { return {Kind::moveTo, x, y}; }
PathElement line(double x, double y) { return {Kind::lineTo, x, y}; }
PathElement close() { return {Kind::close, 0, 0}; }

// The first point starts the path and the rest extend it; an empty list gives an empty path.
std::vector<PathElement> linePath(const std::vector<std::pair<double, double>>& points) {
  std::vector<PathElement> p;
  for (std::size_t i = 0; i < points.size(); ++i) {
    p.push_back(i == 0 ? move(points[i].first, points[i].second) : line(points[i].first, points[i].second));
  }
  return p;
}

TEST(SparklineGeometry, NothingForNoValuesOrNoArea) {
  const std::vector<double> some{0.2, 0.4};
  EXPECT_TRUE(SparklineGeometry::makePaths({}, std::nullopt, 100, 60).line.empty());
  EXPECT_TRUE(SparklineGeometry::makePaths({}, std::nullopt, 100, 60).fill.empty());
  // NaN needs its own case because a check such as w <= 0 is false for it.
  for (auto [w, h] : {std::pair{0.0, 60.0}, {100.0, 0.0}, {-5.0, 60.0}, {std::nan(""), 60.0}}) {
    const SparklinePaths p = SparklineGeometry::makePaths(some, std::nullopt, w, h);
    EXPECT_TRUE(p.line.empty() && p.fill.empty()) << w << " x " << h;
  }
}

TEST(SparklineGeometry, OneValueIsAPointAndAFillWithoutArea) {
  const std::vector<double> one{0.7};
  const SparklinePaths p = SparklineGeometry::makePaths(one, std::nullopt, 100, 60);
  // Scale 0.7 ... 1.7: the value lies on the bottom edge at x = 0.
  EXPECT_EQ(p.line, (std::vector<PathElement>{move(0, 60)}));
  EXPECT_EQ(p.fill, (std::vector<PathElement>{move(0, 60), line(0, 60), line(0, 60), close()}));
}

TEST(SparklineGeometry, EqualValuesDrawAFlatLineOnTheBottomEdge) {
  // Minimum and maximum coincide here, so dividing by their difference would be a division by
  // zero. Five points leave four gaps of 200 / 4 = 50.
  const std::vector<double> flat{5, 5, 5, 5, 5};
  const SparklinePaths p = SparklineGeometry::makePaths(flat, std::nullopt, 200, 40);
  EXPECT_EQ(p.line, linePath({{0, 40}, {50, 40}, {100, 40}, {150, 40}, {200, 40}}));
}

TEST(SparklineGeometry, AFixedRangeLimitsTheValues) {
  // 1.4 is clamped to 1 and -0.2 to 0, while 0.5 gives 62 * (1 - 0.5) = 31.
  const std::vector<double> values{1.4, -0.2, 0.5};
  const SparklinePaths p = SparklineGeometry::makePaths(values, ClosedRange{0, 1}, 100, 62);
  EXPECT_EQ(p.line, linePath({{0, 0}, {50, 62}, {100, 31}}));  // top edge, bottom edge, middle
}

TEST(SparklineGeometry, ThreeValuesAcross100Points) {
  // Without a fixed range the scale is 10 to 30, so 20 lies halfway, at y = 25.
  const std::vector<double> values{10, 30, 20};
  const SparklinePaths p = SparklineGeometry::makePaths(values, std::nullopt, 100, 50);
  EXPECT_EQ(p.line, linePath({{0, 50}, {50, 0}, {100, 25}}));
  // The fill runs from the bottom-left corner through the points down to the
  // bottom under the last point, then closes.
  EXPECT_EQ(p.fill, (std::vector<PathElement>{move(0, 50), line(0, 50), line(50, 0), line(100, 25),
                                               line(100, 50), close()}));
}

TEST(SparklineGeometry, ValuesThatAreNotFiniteDoNotBreakTheScale) {
  const double inf = std::numeric_limits<double>::infinity();
  // Only 0 and 10 set the scale. NaN and -inf land on the bottom edge, +inf on the top, and each
  // keeps its x position.
  const std::vector<double> values{0, std::nan(""), 10, inf, -inf};
  const SparklinePaths p = SparklineGeometry::makePaths(values, std::nullopt, 40, 10);
  EXPECT_EQ(p.line, linePath({{0, 10}, {10, 10}, {20, 0}, {30, 0}, {40, 10}}));
  // With no finite value at all, the points still appear, along the bottom.
  const std::vector<double> none{std::nan(""), std::nan("")};
  EXPECT_EQ(SparklineGeometry::makePaths(none, std::nullopt, 10, 10).line, linePath({{0, 10}, {10, 10}}));
}

}  // namespace
}  // namespace hv::ui::viewmodel
