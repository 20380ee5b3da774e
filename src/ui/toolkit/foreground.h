#pragma once

// Foreground paint for the painted widgets: a widget paints its text,
// symbols and foreground shapes in the colour given to it or to its nearest
// ancestor (vitalsForeground), or in the primary or secondary text colour of
// the colour scheme it is shown in. Without any, the primary colour.
//
// The choice is stored on the widget and resolved when painting, so that the
// primary and secondary colours follow an appearance change. Standard Qt
// widgets placed among them also get the colour through their palette.

#include <QColor>

class QWidget;

namespace hv::ui::toolkit {

void vitalsForeground(QWidget* widget, const QColor& color);
void vitalsPrimaryForeground(QWidget* widget);
void vitalsSecondaryForeground(QWidget* widget);
// Removes the widget's own choice, so that it inherits again.
void inheritForeground(QWidget* widget);

// The resolved foreground of `widget`.
QColor foregroundColor(const QWidget* widget);
// The primary and secondary text colours of the scheme `widget` is shown in.
QColor primaryColor(const QWidget* widget);
QColor secondaryColor(const QWidget* widget);

}  // namespace hv::ui::toolkit
