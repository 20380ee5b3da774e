#pragma once

// The short process list of the CPU and memory cards: the title in caption
// style, semibold, then one row per process (its symbol in the secondary
// colour in a 14-point frame, the name, a spacer of at least 8 and the
// value with digits of equal width in the secondary colour, 8 apart), 8
// points between rows, or "Waiting for process data…" before the first
// process sample. Behind its own equality guard: rebuilt only when the
// title, the processes (every field) or the metric change.

#include <QWidget>
#include <span>
#include <vector>

#include "model/records.h"
#include "platform/system_version.h"
#include "ui/viewmodel/process_mini_list_model.h"

class QVBoxLayout;

namespace hv::ui::toolkit {
class SymbolImage;
class TextLabel;
}  // namespace hv::ui::toolkit

namespace hv::ui::dashboard {

class ProcessMiniList : public QWidget {
  Q_OBJECT

 public:
  static constexpr double spacing = 8;
  static constexpr double symbolFrame = 14;

  ProcessMiniList(const QString& title, viewmodel::ProcessMetric metric, platform::SystemVersion version,
                  QWidget* parent = nullptr);

  void apply(std::span<const model::ProcessStats> processes);

  int rebuildCount() const { return rebuilds_; }
  const viewmodel::ProcessMiniListContent& content() const { return content_; }

 private:
  struct Row {
    QWidget* widget;
    toolkit::SymbolImage* symbol;
    toolkit::TextLabel* name;
    toolkit::TextLabel* value;
  };
  Row makeRow();

  std::string title_;
  viewmodel::ProcessMetric metric_;
  platform::SystemVersion version_;
  std::vector<model::ProcessStats> shown_;
  bool hasShown_ = false;
  viewmodel::ProcessMiniListContent content_;
  QVBoxLayout* stack_;
  toolkit::TextLabel* placeholder_;
  std::vector<Row> rows_;
  int rebuilds_ = 0;
};

}  // namespace hv::ui::dashboard
