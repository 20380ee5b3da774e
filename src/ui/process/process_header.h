#pragma once

// The explorer's column titles: "Process" (leading), "PID", "CPU" and
// "Memory" (trailing), caption size, semibold, in the secondary colour,
// padded 6 above and below.

#include <QWidget>
#include <array>

#include "ui/toolkit/text_run.h"

namespace hv::ui::process {

class ProcessHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr double verticalPadding = 6;

  explicit ProcessHeader(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<toolkit::TextRun, 4> titles_;
};

}  // namespace hv::ui::process
