#pragma once

// The scroll view of every scrolling page: scrolls along `axes` and never
// shows scroll indicators (see toolkit::HiddenIndicatorScrollArea).

#include "ui/toolkit/hidden_indicator_scroll_area.h"

namespace hv::ui::components {

class VitalsScrollView : public toolkit::HiddenIndicatorScrollArea {
  Q_OBJECT

 public:
  // Takes ownership of `content`.
  VitalsScrollView(Qt::Orientations axes, QWidget* content, QWidget* parent = nullptr);
};

}  // namespace hv::ui::components
