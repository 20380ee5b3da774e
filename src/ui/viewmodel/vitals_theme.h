#pragma once

// The dashboard's colours as plain sRGB data: the seven accents, the window
// gradient, the card surface and the two text styles of each colour scheme.
// The toolkit turns them into Qt colours and brushes.

#include <array>

namespace hv::ui::viewmodel {

enum class ColorScheme { light, dark };

// An sRGB colour, components and opacity in 0...1.
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double opacity = 1;

  // The colour with its opacity multiplied by `o`, as a view's opacity
  // applies to a colour that is already translucent.
  constexpr Color withOpacity(double o) const { return Color{red, green, blue, opacity * o}; }
  bool operator==(const Color&) const = default;
};

// A linear gradient from the top-leading to the bottom-trailing corner,
// through evenly spaced stops.
struct LinearGradient {
  std::array<Color, 3> stops;
  bool operator==(const LinearGradient&) const = default;
};

struct VitalsTheme {
  VitalsTheme() = delete;

  static constexpr Color cyan{0.15, 0.78, 1.0};
  static constexpr Color blue{0.20, 0.46, 1.0};
  static constexpr Color purple{0.68, 0.35, 1.0};
  static constexpr Color pink{1.0, 0.28, 0.57};
  static constexpr Color green{0.18, 0.88, 0.57};
  static constexpr Color orange{1.0, 0.58, 0.22};
  static constexpr Color red{1.0, 0.30, 0.31};

  // The window background of the dashboard.
  static constexpr LinearGradient background(ColorScheme scheme) {
    if (scheme == ColorScheme::dark) {
      return LinearGradient{{Color{0.035, 0.045, 0.07}, Color{0.055, 0.04, 0.09}, Color{0.03, 0.06, 0.075}}};
    }
    return LinearGradient{{Color{0.90, 0.95, 0.99}, Color{0.95, 0.92, 0.99}, Color{0.91, 0.97, 0.96}}};
  }

  // The fill behind cards and the dashboard header.
  static constexpr Color cardSurface(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? Color{0.075, 0.085, 0.115, 0.96} : Color{1, 1, 1, 0.9};
  }

  // The full-contrast text colour of the scheme ("primary"); shapes drawn
  // "in the primary colour at opacity x" start from it.
  static constexpr Color primary(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? Color{1, 1, 1, 0.85} : Color{0, 0, 0, 0.85};
  }
  // The dimmed text colour of the scheme ("secondary").
  static constexpr Color secondary(ColorScheme scheme) {
    return scheme == ColorScheme::dark ? Color{1, 1, 1, 0.55} : Color{0, 0, 0, 0.5};
  }
};

}  // namespace hv::ui::viewmodel
