#pragma once

// The header's status badge: an 8 × 8 dot (green while live, orange while
// paused) and the text in caption style, semibold, 7 apart, padded 11
// horizontally and 8 vertically on the primary colour at opacity 0.07 in a
// capsule.

#include <QColor>
#include <QString>
#include <QWidget>

#include "ui/toolkit/text_run.h"

namespace hv::ui::dashboard {

class StatusBadge : public QWidget {
  Q_OBJECT

 public:
  static constexpr double dotSide = 8;
  static constexpr double spacing = 7;
  static constexpr double horizontalPadding = 11;
  static constexpr double verticalPadding = 8;
  static constexpr double backgroundOpacity = 0.07;

  explicit StatusBadge(QWidget* parent = nullptr);

  void setStatus(const QString& text, const QColor& color);
  const QString& text() const { return text_.text(); }
  const QColor& color() const { return color_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  toolkit::TextRun text_;
  QColor color_;
};

}  // namespace hv::ui::dashboard
