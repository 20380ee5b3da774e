#pragma once

// Qt forms of the view logic's values: texts and paints. A paint that names
// the primary or secondary style is resolved against the colour scheme the
// widget is shown in, so call it when painting or again after a palette
// change.

#include <QColor>
#include <QString>
#include <string>

#include "ui/toolkit/qt_colors.h"
#include "ui/viewmodel/paint.h"

namespace hv::ui::components {

inline QString qtext(const std::string& text) { return QString::fromStdString(text); }

inline QColor paintColor(const viewmodel::Paint& paint, const QWidget* widget) {
  return toolkit::toQColor(paint.resolved(toolkit::colorScheme(widget)));
}

inline QColor paintColor(const viewmodel::Color& color) { return toolkit::toQColor(color); }

}  // namespace hv::ui::components
