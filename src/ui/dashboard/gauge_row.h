#pragma once

// The first row of the CPU, memory and GPU cards: the ring gauge (line
// width 12 in a 126 × 126 frame) and, 18 points to its right, a column
// (spacing 10) of the history chart (62 points high, range 0 … 1) above the
// card's metric rows.

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace hv::ui::components {
class MetricRow;
class RingGauge;
class Sparkline;
}  // namespace hv::ui::components

namespace hv::ui::dashboard {

class GaugeRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr double spacing = 18;
  static constexpr double gaugeSide = 126;
  static constexpr double lineWidth = 12;
  static constexpr double columnSpacing = 10;
  static constexpr double chartHeight = 62;

  GaugeRow(const QString& detail, const QColor& accent, QWidget* parent = nullptr);

  // Adds a metric row below the chart and returns it.
  components::MetricRow* addMetric(const QString& label, std::optional<QColor> dot);

  void setGauge(double value, const QString& title);
  void setHistory(const std::vector<double>& history);

  components::RingGauge* gauge() const { return gauge_; }
  components::Sparkline* chart() const { return chart_; }

 private:
  components::RingGauge* gauge_;
  components::Sparkline* chart_;
  QVBoxLayout* column_;
};

}  // namespace hv::ui::dashboard
