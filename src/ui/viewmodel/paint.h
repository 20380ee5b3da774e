#pragma once

// What a text, symbol or shape is painted with: a theme colour, or the
// primary or secondary text style of the colour scheme it is shown in, at an
// opacity. The styles stay symbolic until painting, so that they follow an
// appearance change; the toolkit resolves them against the widget's scheme.

#include "ui/viewmodel/vitals_theme.h"

namespace hv::ui::viewmodel {

struct Paint {
  enum class Style { color, primary, secondary };

  Style style = Style::primary;
  Color color{};  // used when style is color
  double opacity = 1;

  static constexpr Paint of(Color c, double opacity = 1) { return Paint{Style::color, c, opacity}; }
  static constexpr Paint primary(double opacity = 1) { return Paint{Style::primary, Color{}, opacity}; }
  static constexpr Paint secondary(double opacity = 1) { return Paint{Style::secondary, Color{}, opacity}; }

  // The colour in `scheme`, the opacity applied on top of the colour's own.
  constexpr Color resolved(ColorScheme scheme) const {
    switch (style) {
      case Style::color:
        return color.withOpacity(opacity);
      case Style::primary:
        return VitalsTheme::primary(scheme).withOpacity(opacity);
      case Style::secondary:
        return VitalsTheme::secondary(scheme).withOpacity(opacity);
    }
    return color;
  }

  bool operator==(const Paint&) const = default;
};

}  // namespace hv::ui::viewmodel
