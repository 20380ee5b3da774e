#include "ui/toolkit/layout.h"

#include <QLayout>
#include <QSpacerItem>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace hv::ui::toolkit {
namespace {
const char* childAlignmentProperty = "hvChildAlignment";

Qt::Alignment childAlignment(QBoxLayout* stack) {
  return Qt::Alignment(stack->property(childAlignmentProperty).toInt());
}
}  // namespace

int points(double value) { return static_cast<int>(std::lround(value)); }

QHBoxLayout* hstack(double spacing, Qt::Alignment alignment) {
  auto* layout = new QHBoxLayout;
  layout->setSpacing(points(spacing));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setProperty(childAlignmentProperty, int(alignment));
  return layout;
}

QVBoxLayout* vstack(double spacing, Qt::Alignment alignment) {
  auto* layout = new QVBoxLayout;
  layout->setSpacing(points(spacing));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setProperty(childAlignmentProperty, int(alignment));
  return layout;
}

void add(QBoxLayout* stack, QWidget* widget, int stretch) {
  // A child that expands across the stack takes its full breadth (a row
  // framed to the full width); any other keeps its ideal size and is placed
  // by the stack's alignment.
  const bool horizontal = stack->direction() == QBoxLayout::LeftToRight ||
                          stack->direction() == QBoxLayout::RightToLeft;
  const QSizePolicy::Policy across =
      horizontal ? widget->sizePolicy().verticalPolicy() : widget->sizePolicy().horizontalPolicy();
  const bool fills = across & QSizePolicy::ExpandFlag;
  stack->addWidget(widget, stretch, fills ? Qt::Alignment() : childAlignment(stack));
}

void add(QBoxLayout* stack, QLayout* child, int stretch) {
  stack->addLayout(child, stretch);
  child->setAlignment(childAlignment(stack));
}

void addSpacer(QBoxLayout* stack, double minLength) {
  const bool horizontal = stack->direction() == QBoxLayout::LeftToRight ||
                          stack->direction() == QBoxLayout::RightToLeft;
  // Qt puts no spacing next to a spacer; the stack's spacing on its two
  // sides counts as part of its length instead, so that the children keep
  // spacing + minLength + spacing between them.
  const int length = points(minLength) + std::max(0, stack->spacing());
  stack->addItem(horizontal ? new QSpacerItem(length, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum)
                            : new QSpacerItem(0, length, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
}

void setPadding(QLayout* layout, double all) { setPadding(layout, all, all, all, all); }

void setPadding(QLayout* layout, double horizontal, double vertical) {
  setPadding(layout, horizontal, vertical, horizontal, vertical);
}

void setPadding(QLayout* layout, double left, double top, double right, double bottom) {
  layout->setContentsMargins(points(left), points(top), points(right), points(bottom));
}

void setFrame(QWidget* widget, double width, double height) {
  if (width >= 0) widget->setFixedWidth(points(width));
  if (height >= 0) widget->setFixedHeight(points(height));
}

void setMinimumFrame(QWidget* widget, double width, double height) {
  if (width >= 0) widget->setMinimumWidth(points(width));
  if (height >= 0) widget->setMinimumHeight(points(height));
}

}  // namespace hv::ui::toolkit
