#pragma once

// The first card of the dashboard: the machine-wide processor load as a
// gauge and a history chart, temperature, user and system shares and the
// nominal clock, one tile per logical processor, the load averages and the
// five processes using the most processor time. Rebuilt only when the CPU
// or the process revision changes.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "model/records.h"
#include "platform/system_version.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/section_guard.h"
#include "ui/viewmodel/cpu_card_model.h"

namespace hv::ui::components {
class MetricRow;
}
namespace hv::ui::toolkit {
class TextLabel;
}

namespace hv::ui::dashboard {

class CoreActivityGrid;
class GaugeRow;
class ProcessMiniList;

class CPUCard : public components::DashboardCard {
  Q_OBJECT

 public:
  explicit CPUCard(platform::SystemVersion version, QWidget* parent = nullptr);

  // `processes`: the first five of the processes by CPU.
  void apply(const model::CPUStats& stats, const std::vector<double>& history,
             std::span<const model::ProcessStats> processes, std::uint64_t revision, std::uint64_t processRevision);

  int rebuildCount() const { return guard_.rebuildCount(); }
  const viewmodel::CPUCardContent& content() const { return content_; }
  ProcessMiniList* processList() const { return processes_; }
  CoreActivityGrid* cores() const { return cores_; }
  components::MetricRow* nominalRow() const { return nominal_; }

 private:
  void rebuild(const model::CPUStats& stats, const std::vector<double>& history,
               std::span<const model::ProcessStats> processes);

  components::SectionGuard<std::pair<std::uint64_t, std::uint64_t>> guard_;
  viewmodel::CPUCardContent content_;
  GaugeRow* gaugeRow_;
  components::MetricRow* temperature_;
  components::MetricRow* user_;
  components::MetricRow* system_;
  components::MetricRow* nominal_;
  toolkit::TextLabel* loadAverage_;
  CoreActivityGrid* cores_;
  ProcessMiniList* processes_;
};

}  // namespace hv::ui::dashboard
