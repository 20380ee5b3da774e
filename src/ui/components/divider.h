#pragma once

// A horizontal rule one point high across the width offered, in the
// separator colour of the colour scheme (the primary colour at opacity
// 0.12) at the given opacity: 0.35 between a card's sections, 0.28 between
// volumes, 0.18 between process rows.

#include <QWidget>

namespace hv::ui::components {

class Divider : public QWidget {
  Q_OBJECT

 public:
  static constexpr double separatorOpacity = 0.12;

  explicit Divider(double opacity, QWidget* parent = nullptr);
  double opacity() const { return opacity_; }

  QSize sizeHint() const override { return QSize(0, 1); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double opacity_;
};

}  // namespace hv::ui::components
