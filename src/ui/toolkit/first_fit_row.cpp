/*
 * Switches between two child widgets by width. A resize records the width, picks the form and
 * gives it the whole rectangle; a layout request renews the geometry and placement without
 * choosing again. heightForWidth answers for the form a width would select, so a parent layout can
 * learn the height before the resize happens.
 */
#include "ui/toolkit/first_fit_row.h"

#include <QEvent>
#include <QResizeEvent>
#include <cmath>
#include <limits>

namespace hv::ui::toolkit {

bool FirstFitRow::showsPrimary(double breakpoint, double availableWidth) {
  // A comparison with NaN is false: the narrow form.
  return breakpoint <= availableWidth;
}

FirstFitRow::FirstFitRow(double breakpoint, QWidget* primary, QWidget* fallback, QWidget* parent)
    : QWidget(parent),
      breakpoint_(breakpoint),
      availableWidth_(std::numeric_limits<double>::max()),
      primary_(primary),
      fallback_(fallback) {
  // The row becomes the parent and so deletes both forms. setParent also hides a widget, which is
  // why the visibility is set explicitly below.
  primary_->setParent(this);
  fallback_->setParent(this);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  showingPrimary_ = showsPrimary(breakpoint_, availableWidth_);
  primary_->setVisible(showingPrimary_);
  fallback_->setVisible(!showingPrimary_);
}

int FirstFitRow::formHeight(const QWidget* form, int width) {
  // The forms are held in QPointers, which turn null when a form is deleted elsewhere.
  if (!form) return 0;
  const int h = form->hasHeightForWidth() ? form->heightForWidth(width) : form->sizeHint().height();
  return std::max(h, form->minimumSizeHint().height());
}

QSize FirstFitRow::sizeHint() const {
  const int width = primary_ ? primary_->sizeHint().width() : 0;
  // The height may be the narrow form's: a wide form hinting 700 under a breakpoint of 720 is
  // measured as the narrow one.
  return QSize(width, heightForWidth(width));
}

QSize FirstFitRow::minimumSizeHint() const {
  // The narrow form's minimum width, whichever form is shown.
  const int width = fallback_ ? fallback_->minimumSizeHint().width() : 0;
  return QSize(std::max(0, width), formHeight(current(), this->width()));
}

int FirstFitRow::heightForWidth(int width) const {
  // The form that this width would show, at this width.
  return formHeight(showsPrimary(breakpoint_, width) ? primary_ : fallback_, width);
}

void FirstFitRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Stored first because choose() compares it; placement comes last because it applies to the form
  // just chosen.
  availableWidth_ = event->size().width();
  choose();
  placeCurrent();
}

bool FirstFitRow::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) {
    // A form's size hint changed: the height this row needs may have.
    updateGeometry();
    placeCurrent();
  }
  return QWidget::event(event);
}

void FirstFitRow::choose() {
  const bool primaryFits = showsPrimary(breakpoint_, availableWidth_);
  // Only a crossing goes further: at a breakpoint of 560, going from 600 to 570 does nothing, and
  // from 570 to 559 switches and emits formChanged.
  if (primaryFits == showingPrimary_) return;
  showingPrimary_ = primaryFits;
  fallback_->setVisible(!showingPrimary_);
  primary_->setVisible(showingPrimary_);
  updateGeometry();
  Q_EMIT formChanged(showingPrimary_);
}

void FirstFitRow::placeCurrent() {
  if (QWidget* form = current()) form->setGeometry(rect());
}

}  // namespace hv::ui::toolkit
