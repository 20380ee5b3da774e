#pragma once

// The card at the bottom of the dashboard that lists running processes: the
// sort picker (CPU or Memory) and the filter field, in one row when the
// width offered reaches 560 points, else stacked; the column titles; at
// most 18 rows, the head of the provider's list for the sort order or, with
// a filter, the 18 best matches; the empty state when there is nothing to
// list. The filter text is bounded to 256 Unicode scalars and applied 150 ms
// after the last change on the main-thread interface; the pending
// application is cancelled when the card leaves the screen.
//
// Rebuilt only when the process revision changes or its own state (the sort
// order, the applied filter) does.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/system_version.h"
#include "sampling/main_thread.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/section_guard.h"
#include "ui/viewmodel/process_explorer_model.h"
#include "ui/viewmodel/process_filter.h"

class QLineEdit;
class QVBoxLayout;

namespace hv::ui::components {
class Divider;
class EmptyStateView;
class VitalsHorizontalFit;
}  // namespace hv::ui::components
namespace hv::ui::dashboard {
}

namespace hv::ui::process {

class ProcessRow;
class SegmentedPicker;

class ProcessExplorerView : public components::DashboardCard {
  Q_OBJECT

 public:
  static constexpr double controlsBreakpoint = 560;
  static constexpr double pickerWidth = 190;
  static constexpr double filterMaximumWidth = 260;

  ProcessExplorerView(sampling::MainThread& mainThread, platform::SystemVersion version, QWidget* parent = nullptr);

  void apply(std::span<const model::ProcessStats> processes, std::span<const model::ProcessStats> sortedByCPU,
             std::span<const model::ProcessStats> sortedByMemory, std::uint64_t revision);

  viewmodel::SortMode sortMode() const { return sortMode_; }
  void setSortMode(viewmodel::SortMode mode);
  const viewmodel::ProcessFilter& filter() const { return filter_; }

  int rebuildCount() const { return guard_.rebuildCount(); }
  const std::vector<model::ProcessStats>& visibleProcesses() const { return visible_; }
  // The controls of the form shown.
  QLineEdit* filterField() const;
  SegmentedPicker* sortPicker() const;
  components::VitalsHorizontalFit* controls() const { return controls_; }
  components::EmptyStateView* emptyState() const { return emptyState_; }
  std::vector<ProcessRow*> visibleRows() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Controls {
    SegmentedPicker* picker;
    QLineEdit* field;
  };
  QWidget* makeControls(bool wide, Controls& controls);
  void fieldEdited(QLineEdit* field, const QString& text);
  void refresh();
  void rebuild();

  platform::SystemVersion version_;
  viewmodel::ProcessFilter filter_;
  viewmodel::SortMode sortMode_ = viewmodel::SortMode::cpu;
  // The inputs of the last evaluation.
  std::vector<model::ProcessStats> processes_;
  std::vector<model::ProcessStats> sortedByCPU_;
  std::vector<model::ProcessStats> sortedByMemory_;
  std::uint64_t revision_ = 0;
  bool hasInputs_ = false;

  struct Key {
    std::uint64_t revision;
    viewmodel::SortMode sortMode;
    std::string debouncedQuery;
    bool operator==(const Key&) const = default;
  };
  components::SectionGuard<Key> guard_;
  std::vector<model::ProcessStats> visible_;

  Controls wide_;
  Controls narrow_;
  components::VitalsHorizontalFit* controls_;
  QVBoxLayout* column_;
  components::EmptyStateView* emptyState_;
  struct RowView {
    ProcessRow* row;
    components::Divider* divider;
  };
  std::vector<RowView> rows_;
  bool syncingFields_ = false;
};

}  // namespace hv::ui::process
