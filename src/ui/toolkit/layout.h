#pragma once

// Stacks, spacers, padding and frames with the sizes the views give in
// points (device-independent pixels; fractions are rounded).
//
//   auto* row = hstack(10);                 // children centred vertically
//   addSpacer(row, 8);                      // flexible, at least 8 points
//   setPadding(row, 18);

#include <QBoxLayout>
#include <QMargins>

class QWidget;
class QLayout;

namespace hv::ui::toolkit {

int points(double value);

// A horizontal stack; `alignment` places each child vertically (centre by
// default, as the views' rows do).
QHBoxLayout* hstack(double spacing, Qt::Alignment alignment = Qt::AlignVCenter);
// A vertical stack; `alignment` places each child horizontally.
QVBoxLayout* vstack(double spacing, Qt::Alignment alignment = Qt::AlignLeft);

// Adds `widget`: a child that expands across the stack's axis fills it,
// any other keeps its ideal size there, placed by the stack's alignment.
void add(QBoxLayout* stack, QWidget* widget, int stretch = 0);
void add(QBoxLayout* stack, QLayout* child, int stretch = 0);

// A spacer that takes the free length of the stack's axis, at least
// `minLength`.
void addSpacer(QBoxLayout* stack, double minLength);

void setPadding(QLayout* layout, double all);
void setPadding(QLayout* layout, double horizontal, double vertical);
void setPadding(QLayout* layout, double left, double top, double right, double bottom);

// A fixed frame (either side may be left free with a negative value).
void setFrame(QWidget* widget, double width, double height);
// A minimum frame (either side may be left free with a negative value).
void setMinimumFrame(QWidget* widget, double width, double height);

}  // namespace hv::ui::toolkit
