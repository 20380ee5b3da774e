#pragma once

// Style sheets that give the standard Qt controls among the painted widgets
// the look of their neighbours: the filter field with a rounded border on a
// faint fill of the primary colour. The colours come from the scheme the
// widget is shown in; applyControlStyle() sets them again after every
// palette change.

#include <QString>

class QWidget;

namespace hv::ui::components {

enum class ControlStyle { roundedField };

QString styleSheet(ControlStyle style, const QWidget* widget);
// Sets the style sheet now and after every palette change of `widget`.
void applyControlStyle(QWidget* widget, ControlStyle style);

}  // namespace hv::ui::components
