#pragma once

// The fourth card: the first graphics processor's load as a gauge and a
// history chart, its temperature and video memory, the recommended working
// set when reported, and, with several graphics processors, each one's
// load; without any, the empty state. Rebuilt only when the GPU revision
// changes.

#include <cstdint>
#include <vector>

#include "model/platform_words.h"
#include "model/records.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/section_guard.h"
#include "ui/viewmodel/gpu_card_model.h"

class QVBoxLayout;

namespace hv::ui::components {
class TextPair;
class Divider;
class EmptyStateView;
class MetricRow;
}  // namespace hv::ui::components

namespace hv::ui::dashboard {

class GaugeRow;

class GPUCard : public components::DashboardCard {
  Q_OBJECT

 public:
  explicit GPUCard(model::PlatformWords words, QWidget* parent = nullptr);

  void apply(const std::vector<model::GPUStats>& gpus, const std::vector<double>& history, std::uint64_t revision);

  int rebuildCount() const { return guard_.rebuildCount(); }
  const viewmodel::GPUCardContent& content() const { return content_; }
  components::EmptyStateView* emptyState() const { return emptyState_; }
  QWidget* body() const { return body_; }
  QWidget* devicesSection() const { return devices_; }
  QWidget* workingSetSection() const { return workingSet_; }
  // The device rows in use.
  std::vector<components::TextPair*> deviceRows() const;

 private:
  void rebuild(const std::vector<model::GPUStats>& gpus, const std::vector<double>& history);

  model::PlatformWords words_;
  components::SectionGuard<std::uint64_t> guard_;
  viewmodel::GPUCardContent content_;
  components::EmptyStateView* emptyState_;
  QWidget* body_;
  GaugeRow* gaugeRow_;
  components::MetricRow* temperature_;
  components::MetricRow* vramUsed_;
  components::MetricRow* vramTotal_;
  QWidget* workingSet_;
  components::MetricRow* workingSetRow_;
  QWidget* devices_;
  QVBoxLayout* deviceStack_;
  std::vector<components::TextPair*> deviceRows_;
};

}  // namespace hv::ui::dashboard
