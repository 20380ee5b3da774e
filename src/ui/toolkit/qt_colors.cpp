#include "ui/toolkit/qt_colors.h"

#include <QWidget>

namespace hv::ui::toolkit {

QColor toQColor(const viewmodel::Color& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.opacity));
}

viewmodel::ColorScheme colorScheme(const QPalette& palette) {
  // The window colour alone decides: a foreground colour set on a widget
  // (white on a logo, say) must not change the scheme it is shown in.
  return palette.color(QPalette::Window).lightnessF() < 0.5 ? viewmodel::ColorScheme::dark
                                                             : viewmodel::ColorScheme::light;
}

viewmodel::ColorScheme colorScheme(const QWidget* widget) { return colorScheme(widget->palette()); }

QLinearGradient backgroundGradient(viewmodel::ColorScheme scheme, const QRectF& rect) {
  QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
  const viewmodel::LinearGradient stops = viewmodel::VitalsTheme::background(scheme);
  for (std::size_t i = 0; i < stops.stops.size(); ++i) {
    gradient.setColorAt(static_cast<double>(i) / static_cast<double>(stops.stops.size() - 1),
                        toQColor(stops.stops[i]));
  }
  return gradient;
}

}  // namespace hv::ui::toolkit
