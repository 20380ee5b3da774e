/*
 * Keeps a colour choice as a dynamic property on the widget and finds it again by walking up the
 * parents. The stored type tells the cases apart: a QColor is returned as it is, an int is turned
 * into the scheme's colour on each lookup. store() also writes the colour, as resolved at that
 * moment, into the palette.
 */
#include "ui/toolkit/foreground.h"

#include <QPalette>
#include <QVariant>
#include <QWidget>

#include "ui/toolkit/qt_colors.h"

namespace hv::ui::toolkit {
namespace {
using viewmodel::VitalsTheme;

// Stored as a QColor (an explicit colour) or as an int (a style).
const char* foregroundProperty = "hvForeground";
enum Style { primaryStyle = 1, secondaryStyle = 2 };

void store(QWidget* widget, const QVariant& value, const QColor& paletteColor) {
  widget->setProperty(foregroundProperty, value);
  QPalette palette = widget->palette();
  // Labels draw with WindowText, entry fields with Text and buttons with ButtonText.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, paletteColor);
  }
  widget->setPalette(palette);
  widget->update();
}
}  // namespace

QColor primaryColor(const QWidget* widget) { return toQColor(VitalsTheme::primary(colorScheme(widget))); }

QColor secondaryColor(const QWidget* widget) {
  return toQColor(VitalsTheme::secondary(colorScheme(widget)));
}

void vitalsForeground(QWidget* widget, const QColor& color) { store(widget, QVariant(color), color); }

void vitalsPrimaryForeground(QWidget* widget) {
  store(widget, QVariant(int(primaryStyle)), primaryColor(widget));
}

void vitalsSecondaryForeground(QWidget* widget) {
  store(widget, QVariant(int(secondaryStyle)), secondaryColor(widget));
}

void inheritForeground(QWidget* widget) {
  // Setting an invalid QVariant removes a dynamic property, so the lookup goes on to the parent;
  // the default palette likewise drops the widget's own colours.
  widget->setProperty(foregroundProperty, QVariant());
  widget->setPalette(QPalette());
  widget->update();
}

QColor foregroundColor(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant value = w->property(foregroundProperty);
    if (!value.isValid()) continue;
    if (value.typeId() == QMetaType::QColor) return value.value<QColor>();
    // The style may come from an ancestor, but the scheme is that of the widget asked about.
    return value.toInt() == secondaryStyle ? secondaryColor(widget) : primaryColor(widget);
  }
  return primaryColor(widget);
}

}  // namespace hv::ui::toolkit
