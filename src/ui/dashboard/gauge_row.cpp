/*
 * Lays out a gauge beside a column that starts with the history chart and grows by one metric row
 * per addMetric() call. Callers keep the returned rows and set their values directly; gauge and
 * chart are fed through the setters here.
 */
#include "ui/dashboard/gauge_row.h"

#include <QVBoxLayout>

#include "ui/components/metric_row.h"
#include "ui/components/ring_gauge.h"
#include "ui/components/sparkline.h"
#include "ui/toolkit/layout.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;

GaugeRow::GaugeRow(const QString& detail, const QColor& accent, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = hstack(spacing);
  setLayout(row);
  gauge_ = new components::RingGauge(0, QStringLiteral("0%"), detail, accent, lineWidth);
  setFrame(gauge_, gaugeSide, gaugeSide);
  add(row, gauge_);
  column_ = vstack(columnSpacing);
  chart_ = new components::Sparkline({}, accent, viewmodel::ClosedRange{0, 1});
  setFrame(chart_, -1, chartHeight);
  add(column_, chart_);
  add(row, column_, 1);
}

// Rows appear in the order of the calls, and each starts with an empty value until the caller sets
// one.
components::MetricRow* GaugeRow::addMetric(const QString& label, std::optional<QColor> dot) {
  auto* metric = new components::MetricRow(label, QString(), dot);
  add(column_, metric);
  return metric;
}

void GaugeRow::setGauge(double value, const QString& title) {
  gauge_->setValue(value);
  gauge_->setTitle(title);
}

void GaugeRow::setHistory(const std::vector<double>& history) {
  // An unchanged history leaves the chart alone, as a card can be rebuilt for other reasons, such
  // as a new process list.
  if (history == chart_->values()) return;
  chart_->setValues(history);
}

}  // namespace hv::ui::dashboard
