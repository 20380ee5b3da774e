#pragma once

// The whole content of the dashboard window: the theme's gradient behind a
// scrolling page (indicators hidden) that holds, 18 points apart and padded
// 20, the header, the grid of the six cards (adaptive columns of 430 to 680
// points, 16 apart, rows 16 apart), the process explorer and the footer.
//
// It reads the one monitor and the one settings object: every announcement
// (a commit, a pause, a new refresh interval) re-evaluates the page, and
// each card, the header and the explorer are rebuilt only when their own
// revisions or values changed. Each time the page comes on screen it calls
// the monitor's start(). Main thread only.

#include <QWidget>
#include <functional>

#include "model/app_settings.h"
#include "model/platform_words.h"
#include "platform/system_version.h"
#include "sampling/main_thread.h"
#include "sampling/system_monitor.h"
#include "ui/toolkit/cached_layer.h"

class QVBoxLayout;

namespace hv::ui::components {
class VitalsScrollView;
}
namespace hv::ui::process {
class ProcessExplorerView;
}
namespace hv::ui::toolkit {
class AdaptiveGridLayout;
}

namespace hv::ui::dashboard {

class CPUCard;
class DashboardFooter;
class DashboardHeader;
class GPUCard;
class MemoryCard;
class NetworkCard;
class StorageCard;
class SystemCard;

struct DashboardEnvironment {
  sampling::SystemMonitor& monitor;
  model::AppSettings& settings;
  // The main thread the explorer's filter debounces on.
  sampling::MainThread& mainThread;
  model::PlatformWords words;
  platform::SystemVersion version = platform::SystemVersion::current();
  // Ends the application (the header's Quit).
  std::function<void()> quit;
  // The owner credit of the footer (may be empty).
  std::string credit;
};

class DashboardView : public QWidget {
  Q_OBJECT

 public:
  explicit DashboardView(DashboardEnvironment environment, QWidget* parent = nullptr);
  ~DashboardView() override;

  DashboardHeader* header() const { return header_; }
  CPUCard* cpuCard() const { return cpu_; }
  MemoryCard* memoryCard() const { return memory_; }
  NetworkCard* networkCard() const { return network_; }
  GPUCard* gpuCard() const { return gpu_; }
  StorageCard* storageCard() const { return storage_; }
  SystemCard* systemCard() const { return system_; }
  process::ProcessExplorerView* processExplorer() const { return explorer_; }
  DashboardFooter* footer() const { return footer_; }
  components::VitalsScrollView* scrollView() const { return scroll_; }
  toolkit::AdaptiveGridLayout* grid() const { return grid_; }
  QWidget* page() const { return page_; }

  // Re-evaluates the page from the monitor and the settings.
  void evaluate();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void applyHeader(double refreshInterval);

  DashboardEnvironment env_;
  components::VitalsScrollView* scroll_;
  QWidget* page_;
  DashboardHeader* header_;
  toolkit::AdaptiveGridLayout* grid_;
  CPUCard* cpu_;
  MemoryCard* memory_;
  NetworkCard* network_;
  GPUCard* gpu_;
  StorageCard* storage_;
  SystemCard* system_;
  process::ProcessExplorerView* explorer_;
  DashboardFooter* footer_;
  toolkit::CachedLayer<int> background_;
};

}  // namespace hv::ui::dashboard
