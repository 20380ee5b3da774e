#pragma once

// The last card: the host name and hardware model, the operating system,
// kernel build, architecture, uptime, thermal state (its dot coloured by the
// state) and low-power mode, and, when the machine has a battery, its
// charge, charging state, power source and time remaining. Rebuilt only
// when the system revision (which counts power changes too) changes, and
// after a palette change, since the thermal dot may take the secondary
// colour of the scheme.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/platform_words.h"
#include "model/records.h"
#include "platform/system_version.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/section_guard.h"
#include "ui/viewmodel/system_card_model.h"

namespace hv::ui::components {
class TextPair;
class MetricRow;
class UsageBar;
}  // namespace hv::ui::components
namespace hv::ui::toolkit {
class SymbolImage;
class TextLabel;
}  // namespace hv::ui::toolkit

namespace hv::ui::dashboard {


class SystemCard : public components::DashboardCard {
  Q_OBJECT

 public:
  SystemCard(model::PlatformWords words, platform::SystemVersion version, QWidget* parent = nullptr);

  void apply(const model::SystemInfoStats& stats, const std::optional<model::PowerStats>& power,
             std::uint64_t revision);

  int rebuildCount() const { return guard_.rebuildCount(); }
  const viewmodel::SystemCardContent& content() const { return content_; }
  QWidget* batterySection() const { return battery_; }
  const std::vector<components::MetricRow*>& rows() const { return rows_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void rebuild(const model::SystemInfoStats& stats, const std::optional<model::PowerStats>& power);
  void applyDots();

  model::PlatformWords words_;
  platform::SystemVersion version_;
  components::SectionGuard<std::uint64_t> guard_;
  viewmodel::SystemCardContent content_;
  std::vector<components::MetricRow*> rows_;
  QWidget* battery_;
  toolkit::TextLabel* batteryName_;
  toolkit::SymbolImage* batterySymbol_;
  toolkit::TextLabel* batteryPercent_;
  components::UsageBar* batteryBar_;
  components::TextPair* batteryState_;
};

}  // namespace hv::ui::dashboard
