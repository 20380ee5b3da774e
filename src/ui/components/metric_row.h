#pragma once

// One row of a card's label-and-value list, in caption style: an optional
// 7 × 7 dot of the colour, the label in the secondary colour, a spacer of at
// least 8, and the value (medium weight, digits of equal width) in the
// foreground the row inherits; 8 points between the parts. When the row is
// too narrow the label gives way first (shortened with an ellipsis).
//
// Accessibility: one element labelled by the label, valued by the value.

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

#include "ui/toolkit/text_run.h"

namespace hv::ui::components {

class MetricRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr double spacing = 8;
  static constexpr double dotSide = 7;
  static constexpr double spacerMinimum = 8;

  MetricRow(const QString& label, const QString& value, std::optional<QColor> color = std::nullopt,
            QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setValue(const QString& value);
  void setColor(std::optional<QColor> color);

  const QString& label() const { return label_.text(); }
  const QString& value() const { return value_.text(); }
  const std::optional<QColor>& color() const { return color_; }
  // Where the label starts: after the dot and its spacing, or at the
  // leading edge without a colour.
  double labelX() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  toolkit::TextRun label_;
  toolkit::TextRun value_;
  std::optional<QColor> color_;
};

}  // namespace hv::ui::components
