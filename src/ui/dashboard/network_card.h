#pragma once

// The third card: the summed download and upload rates as two tiles and two
// history charts, then the host name, the primary interface's addresses and
// the number of reported interfaces. Rebuilt only when the network revision
// changes.

#include <cstdint>
#include <vector>

#include "model/records.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/section_guard.h"
#include "ui/viewmodel/network_card_model.h"

namespace hv::ui::components {
class MetricRow;
}

namespace hv::ui::dashboard {

class LabeledSparkline;
class SpeedTile;

class NetworkCard : public components::DashboardCard {
  Q_OBJECT

 public:
  explicit NetworkCard(QWidget* parent = nullptr);

  void apply(const model::NetworkStats& stats, const std::vector<double>& downloadHistory,
             const std::vector<double>& uploadHistory, std::uint64_t revision);

  int rebuildCount() const { return guard_.rebuildCount(); }
  const viewmodel::NetworkCardContent& content() const { return content_; }

 private:
  void rebuild(const model::NetworkStats& stats, const std::vector<double>& downloadHistory,
               const std::vector<double>& uploadHistory);

  components::SectionGuard<std::uint64_t> guard_;
  viewmodel::NetworkCardContent content_;
  SpeedTile* downloadTile_;
  SpeedTile* uploadTile_;
  LabeledSparkline* downloadChart_;
  LabeledSparkline* uploadChart_;
  components::MetricRow* hostname_;
  components::MetricRow* ipv4_;
  components::MetricRow* ipv6_;
  components::MetricRow* interfaces_;
};

}  // namespace hv::ui::dashboard
