#pragma once

// One process of the explorer, under the header's columns, padded 7 above
// and below: the "app.dashed" symbol in cyan (18 wide), the name (caption
// size, medium) above the command (smaller caption size, secondary colour),
// the pid (secondary colour), the CPU share with a cyan bar (5 high) and the
// resident memory with a pink bar, the numbers with digits of equal width,
// trailing. The texts are painted by the row itself; the bars are usage-bar
// components placed in the cells.

#include <QString>
#include <QWidget>

#include "ui/toolkit/text_run.h"
#include "ui/viewmodel/process_explorer_model.h"

namespace hv::ui::components {
class UsageBar;
}

namespace hv::ui::process {

class ProcessRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr double verticalPadding = 7;
  static constexpr double iconWidth = 18;
  static constexpr double iconSpacing = 9;
  static constexpr double cellSpacing = 8;
  static constexpr double cpuTextWidth = 48;
  static constexpr double memoryTextWidth = 72;
  static constexpr double barHeight = 5;

  ProcessRow(const QString& symbolName, QWidget* parent = nullptr);

  void setContent(const viewmodel::ProcessRowContent& content);
  const viewmodel::ProcessRowContent& content() const { return content_; }
  components::UsageBar* cpuBar() const { return cpuBar_; }
  components::UsageBar* memoryBar() const { return memoryBar_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeBars();

  viewmodel::ProcessRowContent content_;
  QString symbolName_;
  std::string symbolKey_;
  toolkit::TextRun name_;
  toolkit::TextRun command_;
  toolkit::TextRun pid_;
  toolkit::TextRun cpu_;
  toolkit::TextRun memory_;
  components::UsageBar* cpuBar_;
  components::UsageBar* memoryBar_;
};

}  // namespace hv::ui::process
