#pragma once

// Whether a widget came into focus from the keyboard (tab, back-tab or a
// shortcut): only then do the painted controls draw a focus ring.

#include <QFocusEvent>

namespace hv::ui::components {

inline bool isKeyboardFocus(const QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

}  // namespace hv::ui::components
