#pragma once

// Qt forms of the theme's colour data, and the colour scheme a widget is
// shown in (read from its palette, so it follows the applied appearance).

#include <QColor>
#include <QLinearGradient>
#include <QPalette>
#include <QRectF>

#include "ui/viewmodel/vitals_theme.h"

class QWidget;

namespace hv::ui::toolkit {

QColor toQColor(const viewmodel::Color& color);

// Dark when the palette's window colour is dark (lightness below one half).
viewmodel::ColorScheme colorScheme(const QPalette& palette);
viewmodel::ColorScheme colorScheme(const QWidget* widget);

// The theme's window gradient across `rect`, top-leading to bottom-trailing.
QLinearGradient backgroundGradient(viewmodel::ColorScheme scheme, const QRectF& rect);

}  // namespace hv::ui::toolkit
