/*
 * Passes axes and parent to the base class; null content is skipped, not set.
 */
#include "ui/components/vitals_scroll_view.h"

namespace hv::ui::components {

VitalsScrollView::VitalsScrollView(Qt::Orientations axes, QWidget* content, QWidget* parent)
    : HiddenIndicatorScrollArea(axes, parent) {
  if (content) setContent(content);
}

}  // namespace hv::ui::components
