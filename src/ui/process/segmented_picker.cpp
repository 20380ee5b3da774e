/*
 * Draws equal segments side by side and lets the mouse or the arrow keys pick one. segmentRect
 * supplies the geometry for both painting and hit testing, so a click lands on the segment that is
 * seen. setCurrentIndex changes the selection silently, while choose, used by the input handlers,
 * also emits activated.
 */
#include "ui/process/segmented_picker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/qt_colors.h"
#include "ui/toolkit/shapes.h"

namespace hv::ui::process {
using namespace hv::ui::toolkit;

SegmentedPicker::SegmentedPicker(const QString& label, const QStringList& segments, QWidget* parent)
    : QWidget(parent) {
  const QFont& font = Fonts::style(TextStyle::caption, QFont::Medium);
  for (const QString& s : segments) {
    segments_.emplace_back(font);
    segments_.back().setText(s);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(label);
}

// An index out of range is ignored. With no signal, an owner can call this from its own activated
// handler without a loop.
void SegmentedPicker::setCurrentIndex(int index) {
  if (index < 0 || index >= count() || index == current_) return;
  current_ = index;
  update();
}

void SegmentedPicker::choose(int index) {
  if (index < 0 || index >= count()) return;
  const bool changed = index != current_;
  current_ = index;
  if (changed) update();
  // Emitted even when the index is unchanged, so handlers must accept repeats. current_ is already
  // updated when they run.
  Q_EMIT activated(index);
}

QRectF SegmentedPicker::segmentRect(int index) const {
  // The lower bound of 1 avoids a division by zero when there are no segments.
  const double w = (width() - 2 * inset) / std::max(1, count());
  return QRectF(inset + index * w, inset, w, height() - 2 * inset);
}

QSize SegmentedPicker::sizeHint() const {
  double widest = 0;
  for (const auto& s : segments_) widest = std::max(widest, s.width());
  // Each segment gets the widest text plus 24: two segments with a widest text of 50 need 148 plus
  // both insets.
  return QSize(static_cast<int>(std::ceil(count() * (widest + 24) + 2 * inset)), static_cast<int>(preferredHeight));
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor track = primaryColor(this);
  track.setAlphaF(0.07f);
  vitalsBackground(painter, QRectF(rect()), track, Shape::roundedRectangle(cornerRadius));
  // Full opacity keeps the track from showing through the chosen segment, which is painted after
  // the track and before the texts.
  const QColor raised = toQColor(viewmodel::VitalsTheme::cardSurface(colorScheme(this)).withOpacity(1));
  const QRectF chosen = segmentRect(current_);
  // The radius shrinks by the inset so that the inner corners run parallel to the outer ones.
  fillShape(painter, Shape::roundedRectangle(cornerRadius - inset), chosen, raised);
  if (focusRing_.isShown()) {
    QColor ring = primaryColor(this);
    ring.setAlphaF(0.4f);
    strokeBorder(painter, Shape::roundedRectangle(cornerRadius), QRectF(rect()), ring, 1.5);
  }
  for (int i = 0; i < count(); ++i) {
    const QRectF r = segmentRect(i);
    const auto& run = segments_[static_cast<std::size_t>(i)];
    painter.setPen(i == current_ ? primaryColor(this) : secondaryColor(this));
    run.draw(painter, QPointF(r.center().x() - run.width() / 2, r.center().y() - run.height() / 2), r.width());
  }
}

void SegmentedPicker::mousePressEvent(QMouseEvent* event) {
  // On an edge shared by two segments the lower index wins, since contains includes the edges. A
  // press in the inset margin matches none and goes to the base class.
  for (int i = 0; i < count(); ++i) {
    if (segmentRect(i).contains(event->position())) {
      choose(i);
      return;
    }
  }
  QWidget::mousePressEvent(event);
}

void SegmentedPicker::keyPressEvent(QKeyEvent* event) {
  // The ends clamp rather than wrap, so Left on the first segment chooses index 0 again and still
  // emits activated. With no segments, Right yields -1, which choose rejects.
  if (event->key() == Qt::Key_Left) {
    choose(std::max(0, current_ - 1));
  } else if (event->key() == Qt::Key_Right) {
    choose(std::min(count() - 1, current_ + 1));
  } else {
    QWidget::keyPressEvent(event);
  }
}

void SegmentedPicker::focusInEvent(QFocusEvent* event) {
  // The ring state is updated before the base handler, which requests a repaint for a focusable
  // widget.
  focusRing_.focusChanged(this, event);
  QWidget::focusInEvent(event);
}

void SegmentedPicker::focusOutEvent(QFocusEvent* event) {
  focusRing_.focusChanged(this, event);
  QWidget::focusOutEvent(event);
}

}  // namespace hv::ui::process
