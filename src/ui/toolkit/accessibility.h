#pragma once

// Accessibility of the painted widgets: a label (the accessible name), a
// value, a role, and hiding. A widget given any of them is presented to
// assistive technology as one element whose child widgets are ignored; give
// them before anything queries the widget (the interface is made once).
// Main thread only.

#include <QAccessible>
#include <QString>

class QWidget;

namespace hv::ui::toolkit {

struct Accessibility {
  Accessibility() = delete;

  static void setLabel(QWidget* widget, const QString& label);
  static void setValue(QWidget* widget, const QString& value);
  static void setRole(QWidget* widget, QAccessible::Role role);
  static void setHidden(QWidget* widget, bool hidden);

  static QString value(const QWidget* widget);
  static bool isHidden(const QWidget* widget);

  // Installs the interface factory for such widgets (once; the setters call it).
  static void install();
};

}  // namespace hv::ui::toolkit
