/*
 * Stores an accessible value, role and hidden flag as dynamic properties on the widget, and
 * answers assistive technology by reading them back on each query. Every setter first marks the
 * widget and makes sure the factory is installed; the factory then builds the one-element
 * interface for marked widgets only and leaves other objects to Qt. The data lives on the widget
 * itself, so there is no table here to keep in step with widget lifetimes.
 */
#include "ui/toolkit/accessibility.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace hv::ui::toolkit {
namespace {
const char* valueProperty = "hvAccessibleValue";
const char* roleProperty = "hvAccessibleRole";
const char* hiddenProperty = "hvAccessibleHidden";
const char* elementProperty = "hvAccessibleElement";

class Element : public QAccessibleWidget {
 public:
  // The base class gets the role known at construction, StaticText when none is set. role() reads
  // the property again, so a role set later is still reported.
  explicit Element(QWidget* widget)
      : QAccessibleWidget(widget, QAccessible::Role(widget->property(roleProperty).isValid()
                                                        ? widget->property(roleProperty).toInt()
                                                        : QAccessible::StaticText)) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return widget()->property(valueProperty).toString();
    return QAccessibleWidget::text(t);
  }
  QAccessible::Role role() const override {
    const QVariant r = widget()->property(roleProperty);
    return r.isValid() ? QAccessible::Role(r.toInt()) : QAccessibleWidget::role();
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (widget()->property(hiddenProperty).toBool()) s.invisible = true;
    return s;
  }
  // One element: the children are ignored.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  // Returning null tells Qt to go on with its other factories, so unmarked widgets keep their
  // standard interface.
  if (!object || !object->isWidgetType() || !object->property(elementProperty).toBool()) return nullptr;
  return new Element(static_cast<QWidget*>(object));
}

void markElement(QWidget* widget) {
  Accessibility::install();
  widget->setProperty(elementProperty, true);
}
}  // namespace

void Accessibility::install() {
  // The static's initialiser runs once, so the repeated calls from the setters do not register the
  // factory again.
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

void Accessibility::setLabel(QWidget* widget, const QString& label) {
  // Marked before the comparison, so that even an empty label on an unnamed widget makes it an
  // element.
  markElement(widget);
  if (widget->accessibleName() == label) return;
  widget->setAccessibleName(label);  // announces the change itself
}

void Accessibility::setValue(QWidget* widget, const QString& value) {
  markElement(widget);
  // An unset property also reads as an empty string; the validity test lets a first empty value
  // through to be stored and announced.
  if (widget->property(valueProperty).toString() == value && widget->property(valueProperty).isValid()) return;
  widget->setProperty(valueProperty, value);
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
  }
}

void Accessibility::setRole(QWidget* widget, QAccessible::Role role) {
  markElement(widget);
  widget->setProperty(roleProperty, int(role));
}

void Accessibility::setHidden(QWidget* widget, bool hidden) {
  markElement(widget);
  widget->setProperty(hiddenProperty, hidden);
}

QString Accessibility::value(const QWidget* widget) { return widget->property(valueProperty).toString(); }

bool Accessibility::isHidden(const QWidget* widget) { return widget->property(hiddenProperty).toBool(); }

}  // namespace hv::ui::toolkit
