#pragma once

// The second card: memory in use as a gauge and a history chart, the
// active, wired, compressed and available figures, and the six processes
// with the largest resident memory. Rebuilt only when the memory or the
// process revision changes.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "model/records.h"
#include "platform/system_version.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/section_guard.h"
#include "ui/viewmodel/memory_card_model.h"

namespace hv::ui::components {
class MetricRow;
}

namespace hv::ui::dashboard {

class GaugeRow;
class ProcessMiniList;

class MemoryCard : public components::DashboardCard {
  Q_OBJECT

 public:
  explicit MemoryCard(platform::SystemVersion version, QWidget* parent = nullptr);

  // `processes`: the first six of the processes by memory.
  void apply(const model::MemoryStats& stats, const std::vector<double>& history,
             std::span<const model::ProcessStats> processes, std::uint64_t revision, std::uint64_t processRevision);

  int rebuildCount() const { return guard_.rebuildCount(); }
  const viewmodel::MemoryCardContent& content() const { return content_; }
  ProcessMiniList* processList() const { return processes_; }

 private:
  void rebuild(const model::MemoryStats& stats, const std::vector<double>& history,
               std::span<const model::ProcessStats> processes);

  components::SectionGuard<std::pair<std::uint64_t, std::uint64_t>> guard_;
  viewmodel::MemoryCardContent content_;
  GaugeRow* gaugeRow_;
  components::MetricRow* active_;
  components::MetricRow* wired_;
  components::MetricRow* compressed_;
  components::MetricRow* available_;
  ProcessMiniList* processes_;
};

}  // namespace hv::ui::dashboard
