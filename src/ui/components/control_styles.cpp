/*
 * Builds style sheets from the primary colour of a widget and keeps them current.
 * applyControlStyle() sets the sheet once and installs a Restyler, an event filter that builds it
 * again when the palette changes.
 */
#include "ui/components/control_styles.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include "ui/toolkit/foreground.h"

namespace hv::ui::components {
namespace {

// The opacity scales the colour's own alpha: alpha 0.5 at opacity 0.18 gives 0.090.
QString rgba(QColor color, double opacity) {
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(QString::number(color.alphaF() * opacity, 'f', 3));
}

// Re-applies a widget's style sheet when its palette changes.
class Restyler : public QObject {
 public:
  Restyler(QWidget* widget, ControlStyle style) : QObject(widget), style_(style) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::PaletteChange && !applying_) {
      auto* widget = static_cast<QWidget*>(watched);
      // Setting a style sheet can itself raise PaletteChange; the flag stops the filter from
      // re-entering.
      applying_ = true;
      widget->setStyleSheet(styleSheet(style_, widget));
      applying_ = false;
    }
    // False lets the widget handle the event as well.
    return false;
  }

 private:
  ControlStyle style_;
  bool applying_ = false;
};

}  // namespace

QString styleSheet(ControlStyle style, const QWidget* widget) {
  const QColor primary = toolkit::primaryColor(widget);
  const QColor text(primary.red(), primary.green(), primary.blue(), primary.alpha());
  switch (style) {
    case ControlStyle::roundedField:
      return QStringLiteral(
                 "QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                 " padding: 4px 8px; }"
                 "QLineEdit:focus { border: 1px solid %4; }")
          .arg(rgba(primary, 0.05), rgba(text, 1), rgba(primary, 0.18), rgba(primary, 0.45));
  }
  return {};
}

// Call once per widget: each call adds another filter, which the widget owns as its parent.
void applyControlStyle(QWidget* widget, ControlStyle style) {
  widget->setStyleSheet(styleSheet(style, widget));
  widget->installEventFilter(new Restyler(widget, style));
}

}  // namespace hv::ui::components
