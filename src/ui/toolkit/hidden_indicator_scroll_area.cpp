/*
 * Scrolls one content widget with both bars switched off and sizes that widget itself. fitContent
 * does the sizing when content is set, when the area is resized and when the content's layout asks
 * for it through the event filter. The bars still exist unseen and hold the scroll position, which
 * the key handling moves.
 */
#include "ui/toolkit/hidden_indicator_scroll_area.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>

namespace hv::ui::toolkit {

HiddenIndicatorScrollArea::HiddenIndicatorScrollArea(Qt::Orientations axes, QWidget* parent)
    : QScrollArea(parent), axes_(axes) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With this on, QScrollArea would resize the content too, competing with fitContent.
  setWidgetResizable(false);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Transparent: the page's own background shows through.
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
}

void HiddenIndicatorScrollArea::setContent(QWidget* content) {
  // The filter comes off first because setWidget deletes the previous content. The new content
  // must not be null.
  if (QWidget* old = widget()) old->removeEventFilter(this);
  setWidget(content);
  // Has to follow setWidget, which turns background filling on.
  content->setAutoFillBackground(false);
  content->installEventFilter(this);
  fitContent();
}

void HiddenIndicatorScrollArea::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  fitContent();
}

void HiddenIndicatorScrollArea::keyPressEvent(QKeyEvent* event) {
  // An area that scrolls both ways uses the vertical bar for these keys.
  QScrollBar* bar = (axes_ & Qt::Vertical) ? verticalScrollBar() : horizontalScrollBar();
  switch (event->key()) {
    case Qt::Key_Home:
      bar->triggerAction(QAbstractSlider::SliderToMinimum);
      return;
    case Qt::Key_End:
      bar->triggerAction(QAbstractSlider::SliderToMaximum);
      return;
    case Qt::Key_Space:
      bar->triggerAction((event->modifiers() & Qt::ShiftModifier) ? QAbstractSlider::SliderPageStepSub
                                                                  : QAbstractSlider::SliderPageStepAdd);
      return;
    default:
      QScrollArea::keyPressEvent(event);
  }
}

bool HiddenIndicatorScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) fitContent();
  return QScrollArea::eventFilter(watched, event);
}

void HiddenIndicatorScrollArea::fitContent() {
  QWidget* content = widget();
  // Resizing the content can lead back here through its events; the flag ends such a nested call.
  if (!content || fitting_) return;
  fitting_ = true;
  const QSize viewportSize = viewport()->size();
  const QSize minimum = content->minimumSizeHint().expandedTo(content->minimumSize());
  const QSize hint = content->sizeHint();
  int width = viewportSize.width();
  if (axes_ & Qt::Horizontal) width = std::max(hint.width(), minimum.width());
  int height = viewportSize.height();
  if (axes_ & Qt::Vertical) {
    // The width is settled first because the height depends on it: in a vertical area with a 400
    // by 300 viewport, content needing 700 at width 400 becomes 400 by 700.
    height = content->hasHeightForWidth() ? content->heightForWidth(width) : hint.height();
    height = std::max(height, minimum.height());
  }
  content->resize(width, height);
  fitting_ = false;
}

}  // namespace hv::ui::toolkit
