/*
 * Assembles the dashboard page and connects it to the monitor and the settings. Data flows one
 * way: a signal leads to evaluate(), which reads the monitor's current state and hands each
 * section its part together with the revision that covers it. User actions go the other way, from
 * the header's callbacks straight to the monitor or the settings, and become visible through the
 * next announcement. The widgets are all built before the signals are connected and the first
 * evaluate() runs, since that call uses every section.
 */
#include "ui/dashboard/dashboard_view.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "ui/components/vitals_scroll_view.h"
#include "ui/dashboard/cpu_card.h"
#include "ui/dashboard/dashboard_footer.h"
#include "ui/dashboard/dashboard_header.h"
#include "ui/dashboard/gpu_card.h"
#include "ui/dashboard/memory_card.h"
#include "ui/dashboard/network_card.h"
#include "ui/components/qt_paint.h"
#include "ui/dashboard/storage_card.h"
#include "ui/dashboard/system_card.h"
#include "ui/process/process_explorer_view.h"
#include "ui/toolkit/adaptive_grid_layout.h"
#include "ui/toolkit/app_metadata.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/signal_bridge.h"
#include "ui/viewmodel/cpu_card_model.h"
#include "ui/viewmodel/dashboard_model.h"
#include "ui/viewmodel/memory_card_model.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;
using viewmodel::DashboardModel;

namespace {
// Gives a view of the first n elements without copying: a list of 3 with n = 5 gives 3, an empty
// list gives an empty span. The view is valid only while the vector lives and is not resized.
template <class T>
std::span<const T> head(const std::vector<T>& list, std::size_t n) {
  return std::span<const T>(list.data(), std::min(list.size(), n));
}
}  // namespace

DashboardView::DashboardView(DashboardEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
  page_ = new QWidget;
  vitalsPrimaryForeground(page_);
  auto* stack = vstack(DashboardModel::pageSpacing);
  setPadding(stack, DashboardModel::pagePadding);
  page_->setLayout(stack);

  // The callbacks reach the environment through `this` and env_, because the constructor's
  // parameter has already been moved from.
  HeaderActions actions{
      .onRefreshIntervalChange = [this](double seconds) { env_.settings.setRefreshInterval(seconds); },
      .onTogglePause = [this] { env_.monitor.togglePause(); },
      .onRefresh = [this] { env_.monitor.forceRefresh(); },
      .onExport = [this] { env_.monitor.exportSnapshot(); },
      .onQuit = [this] {
        if (env_.quit) env_.quit();
      },
  };
  // The header gets its own copy of the words; env_.words is still needed for the cards below.
  header_ = new DashboardHeader(env_.words, std::move(actions));
  add(stack, header_);

  auto* cards = new QWidget;
  cards->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  grid_ = new AdaptiveGridLayout(DashboardModel::gridMinimumColumn, DashboardModel::gridMaximumColumn,
                                 DashboardModel::gridSpacing, DashboardModel::gridSpacing);
  cards->setLayout(grid_);
  cpu_ = new CPUCard(env_.version);
  memory_ = new MemoryCard(env_.version);
  network_ = new NetworkCard;
  gpu_ = new GPUCard(env_.words);
  storage_ = new StorageCard(env_.words, env_.version);
  system_ = new SystemCard(env_.words, env_.version);
  // The order of this list is the order in which the cards enter the grid.
  for (QWidget* card : std::initializer_list<QWidget*>{cpu_, memory_, network_, gpu_, storage_, system_}) {
    grid_->addWidget(card);
  }
  add(stack, cards);

  explorer_ = new process::ProcessExplorerView(env_.mainThread, env_.version);
  add(stack, explorer_);
  footer_ = new DashboardFooter(
      qtext(DashboardModel::versionText(AppMetadata::version(), env_.credit)));
  add(stack, footer_);
  // Takes up the height left over when the page is taller than its content, so the sections stay
  // together at the top.
  stack->addStretch(1);

  scroll_ = new components::VitalsScrollView(Qt::Vertical, page_);
  auto* layer = vstack(0);
  setLayout(layer);
  add(layer, scroll_);

  // Both signals run the full evaluate(); this is cheap when little has changed because the
  // sections compare revisions or values themselves.
  bridge(env_.monitor.dashboardStateDidChange, this, [this] { evaluate(); });
  bridge(env_.monitor.isPausedDidChange, this, [this] { evaluate(); });
  // Announced before the setting stores it: the header takes the new value.
  observe(env_.settings.refreshIntervalWillChange, this, [this](double seconds) { applyHeader(seconds); });
  // Shows the state the monitor already holds, without waiting for its first announcement.
  evaluate();
}

DashboardView::~DashboardView() = default;

// The interval is a parameter because the caller may hold a value the settings do not have yet;
// the pause state is always read from the monitor.
void DashboardView::applyHeader(double refreshInterval) { header_->apply(refreshInterval, env_.monitor.isPaused()); }

void DashboardView::evaluate() {
  const sampling::DashboardState& state = env_.monitor.dashboardState();
  const sampling::Revisions& r = state.revisions;
  const model::SystemSnapshot& s = state.snapshot;
  applyHeader(env_.settings.refreshInterval());
  // The CPU and memory cards get two revisions, since each also lists processes: a new process
  // list must reach them even if their own figures stood still.
  cpu_->apply(s.cpu, state.histories.cpu, head(state.processesByCPU, viewmodel::CPUCardModel::topProcessCount),
              r.cpu, r.processes);
  memory_->apply(s.memory, state.histories.memory,
                 head(state.processesByMemory, viewmodel::MemoryCardModel::topProcessCount), r.memory, r.processes);
  network_->apply(s.network, state.histories.download, state.histories.upload, r.network);
  gpu_->apply(s.gpus, state.histories.gpu, r.gpu);
  storage_->apply(s.volumes, r.storage);
  system_->apply(s.system, s.power, r.system);
  // Unlike the cards, the explorer takes the process lists in full, in both orders, under one
  // revision.
  explorer_->apply(s.processes, state.processesByCPU, state.processesByMemory, r.processes);
  // The footer has no revision and compares the timestamp itself.
  footer_->apply(s.timestamp);
}

void DashboardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto scheme = colorScheme(this);
  // The colour scheme is the key, so the gradient is drawn again when it changes; the size is
  // passed separately.
  background_.draw(painter, QPointF(), QSizeF(size()), static_cast<int>(scheme), [&](QPainter& p) {
    p.fillRect(QRectF(rect()), backgroundGradient(scheme, QRectF(rect())));
  });
}

void DashboardView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // This runs at every show event, not just the first, so start() is called again on a monitor
  // that an earlier show has already started.
  env_.monitor.start();
}

}  // namespace hv::ui::dashboard
