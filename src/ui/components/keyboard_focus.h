#pragma once

// The focus ring of a painted control: shown only while the control has
// focus that came from the keyboard (tab, back-tab or a shortcut), not from
// a click.

#include <QFocusEvent>
#include <QWidget>

namespace hv::ui::components {

inline bool isKeyboardFocus(const QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

class FocusRing {
 public:
  // Call from the widget's focusInEvent and focusOutEvent.
  void focusChanged(QWidget* widget, const QFocusEvent* event) {
    shown_ = event->gotFocus() && isKeyboardFocus(event);
    widget->update();
  }
  bool isShown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace hv::ui::components
