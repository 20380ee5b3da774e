#pragma once

// A circular gauge: a track (the circle in the primary colour at opacity
// 0.08, plain caps), the arc of the accent from the top clockwise to the
// clamped value (round caps), and in the centre the title (24 points, bold,
// rounded design) over the detail (caption2, medium, secondary colour),
// 2 apart. The caller sets the frame (126 × 126 on the cards); the stroke
// stays inside it.
//
// Accessibility: one element labelled by the detail, valued by the title.

#include <QColor>
#include <QString>
#include <QWidget>

#include "ui/toolkit/cached_layer.h"
#include "ui/toolkit/text_run.h"

namespace hv::ui::components {

class RingGauge : public QWidget {
  Q_OBJECT

 public:
  static constexpr double trackOpacity = 0.08;

  RingGauge(double value, const QString& title, const QString& detail, const QColor& accent,
            double lineWidth, QWidget* parent = nullptr);

  // The fraction the arc covers: at or below 0 (or not a number) 0, above 1 1.
  static double clampedValue(double value);

  void setValue(double value);
  void setTitle(const QString& title);
  void setDetail(const QString& detail);
  void setAccent(const QColor& accent);
  void setLineWidth(double lineWidth);

  double value() const { return value_; }
  const QString& title() const { return title_.text(); }
  const QString& detail() const { return detail_.text(); }
  double lineWidth() const { return lineWidth_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double value_;
  QColor accent_;
  double lineWidth_;
  toolkit::TextRun title_;
  toolkit::TextRun detail_;
  struct TrackKey {
    QRgb color;
    double lineWidth;
    bool operator==(const TrackKey&) const = default;
  };
  toolkit::CachedLayer<TrackKey> track_;
};

}  // namespace hv::ui::components
