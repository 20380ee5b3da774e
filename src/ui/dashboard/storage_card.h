#pragma once

// The fifth card: up to seven mounted volumes, each with its drive symbol,
// name, mount path, used percentage, a fill bar (red above 90 %) and the
// used and free space, dividers between them; without volumes the empty
// state. Rebuilt only when the storage revision changes.

#include <cstdint>
#include <vector>

#include "model/platform_words.h"
#include "model/records.h"
#include "platform/system_version.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/section_guard.h"
#include "ui/viewmodel/storage_card_model.h"

class QVBoxLayout;

namespace hv::ui::components {
class TextPair;
class Divider;
class EmptyStateView;
class UsageBar;
}  // namespace hv::ui::components
namespace hv::ui::toolkit {
class SymbolImage;
class TextLabel;
}  // namespace hv::ui::toolkit

namespace hv::ui::dashboard {


class StorageCard : public components::DashboardCard {
  Q_OBJECT

 public:
  StorageCard(model::PlatformWords words, platform::SystemVersion version, QWidget* parent = nullptr);

  void apply(const std::vector<model::VolumeStats>& volumes, std::uint64_t revision);

  int rebuildCount() const { return guard_.rebuildCount(); }
  const viewmodel::StorageCardContent& content() const { return content_; }
  components::EmptyStateView* emptyState() const { return emptyState_; }
  // The rows and dividers shown.
  int visibleRowCount() const;
  int visibleDividerCount() const;

 private:
  struct VolumeView {
    QWidget* widget;
    toolkit::SymbolImage* symbol;
    toolkit::TextLabel* name;
    toolkit::TextLabel* path;
    toolkit::TextLabel* percent;
    components::UsageBar* bar;
    components::TextPair* space;
    components::Divider* divider;
  };
  VolumeView makeVolumeView();
  void rebuild(const std::vector<model::VolumeStats>& volumes);

  model::PlatformWords words_;
  platform::SystemVersion version_;
  components::SectionGuard<std::uint64_t> guard_;
  viewmodel::StorageCardContent content_;
  QVBoxLayout* stack_;
  components::EmptyStateView* emptyState_;
  std::vector<VolumeView> views_;
};

}  // namespace hv::ui::dashboard
