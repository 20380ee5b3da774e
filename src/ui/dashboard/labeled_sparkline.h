#pragma once

// A rate history of the network card: the label and the current value
// (caption2, secondary colour, the value with digits of equal width) on one
// line, 6 points above a 54-point chart that scales between the smallest and
// largest rate of its own history.

#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

namespace hv::ui::components {
class TextPair;
class Sparkline;
}
namespace hv::ui::dashboard {


class LabeledSparkline : public QWidget {
  Q_OBJECT

 public:
  static constexpr double chartHeight = 54;

  LabeledSparkline(const QString& label, const QColor& color, QWidget* parent = nullptr);

  void setValue(const QString& value);
  void setValues(const std::vector<double>& values);
  QString value() const;
  components::Sparkline* chart() const { return chart_; }

 private:
  components::TextPair* line_;
  components::Sparkline* chart_;
};

}  // namespace hv::ui::dashboard
