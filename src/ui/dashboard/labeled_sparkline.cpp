/*
 * Stacks a text line over a chart. The owner pushes the current value's text and the history
 * separately, and each goes straight to the child widget that holds it, so neither is stored a
 * second time here.
 */
#include "ui/dashboard/labeled_sparkline.h"

#include <QVBoxLayout>

#include "ui/components/sparkline.h"
#include "ui/toolkit/fonts.h"
#include "ui/components/text_pair.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;

LabeledSparkline::LabeledSparkline(const QString& label, const QColor& color, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* stack = vstack(6);
  setLayout(stack);
  const QFont& caption2 = Fonts::style(TextStyle::caption2);
  line_ = new TextPair({caption2, false, true}, {caption2, true, true});
  line_->setTexts(label, QString());
  add(stack, line_);
  chart_ = new components::Sparkline({}, color);
  setFrame(chart_, -1, chartHeight);
  add(stack, chart_);
}

void LabeledSparkline::setValue(const QString& value) { line_->trailing()->setText(value); }
QString LabeledSparkline::value() const { return line_->trailing()->text(); }

void LabeledSparkline::setValues(const std::vector<double>& values) {
  // The comparison is exact and covers the whole vector: one shifted or changed sample passes the
  // full history on, while an identical one leaves the chart untouched.
  if (values == chart_->values()) return;
  chart_->setValues(values);
}

}  // namespace hv::ui::dashboard
