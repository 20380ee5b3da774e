/*
 * Turns a memory sample, its history and a process list into the texts, gauge and rows of one
 * card. The constructor builds the widgets once; later samples enter through apply, which reaches
 * rebuild only when the guard sees a new pair of revisions. There the content is derived first and
 * then copied to the widgets, so the stored content matches what they were last given.
 */
#include "ui/dashboard/memory_card.h"

#include <QVBoxLayout>

#include "ui/components/metric_row.h"
#include "ui/components/divider.h"
#include "ui/dashboard/gauge_row.h"
#include "ui/dashboard/process_mini_list.h"
#include "ui/components/qt_paint.h"
#include "ui/toolkit/layout.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;
using viewmodel::MemoryCardModel;
using viewmodel::VitalsTheme;

MemoryCard::MemoryCard(platform::SystemVersion version, QWidget* parent)
    : DashboardCard(QStringLiteral("Memory"), QString(), QString::fromUtf8(MemoryCardModel::symbol),
                    paintColor(MemoryCardModel::accent), nullptr, parent) {
  auto* content = new QWidget;
  auto* stack = vstack(16);
  content->setLayout(stack);
  gaugeRow_ = new GaugeRow(QStringLiteral("In Use"), paintColor(MemoryCardModel::accent));
  active_ = gaugeRow_->addMetric(QStringLiteral("Active"), paintColor(VitalsTheme::blue));
  wired_ = gaugeRow_->addMetric(QStringLiteral("Wired"), paintColor(VitalsTheme::pink));
  compressed_ = gaugeRow_->addMetric(QStringLiteral("Compressed"), paintColor(VitalsTheme::orange));
  available_ = gaugeRow_->addMetric(QStringLiteral("Available"), paintColor(VitalsTheme::green));
  add(stack, gaugeRow_);
  add(stack, new Divider(0.35));
  processes_ =
      new ProcessMiniList(QStringLiteral("Top Memory Processes"), viewmodel::ProcessMetric::memory, version);
  add(stack, processes_);
  setContent(content);
  // Gives each widget a value before the first apply. It must stay last, because rebuild uses the
  // row pointers assigned above, and it bypasses the guard, so no revision is recorded for it.
  rebuild(model::MemoryStats{}, {}, {});
}

void MemoryCard::apply(const model::MemoryStats& stats, const std::vector<double>& history,
                       std::span<const model::ProcessStats> processes, std::uint64_t revision,
                       std::uint64_t processRevision) {
  // Either number alone triggers the rebuild: going from {4, 9} to {4, 10} refreshes the gauge
  // too. Only the revisions are passed as the key, so data changed under the same pair would not
  // show.
  guard_.rebuildIfChanged({revision, processRevision}, [&] { rebuild(stats, history, processes); });
}

void MemoryCard::rebuild(const model::MemoryStats& stats, const std::vector<double>& history,
                         std::span<const model::ProcessStats> processes) {
  content_ = MemoryCardModel::content(stats);
  setTitle(qtext(content_.title));
  setSubtitle(qtext(content_.subtitle));
  gaugeRow_->setGauge(content_.gaugeValue, qtext(content_.gaugeTitle));
  gaugeRow_->setHistory(history);
  active_->setValue(qtext(content_.active));
  wired_->setValue(qtext(content_.wired));
  compressed_->setValue(qtext(content_.compressed));
  available_->setValue(qtext(content_.available));
  // The list compares the processes itself, so a new memory revision with the same processes
  // leaves its rows alone.
  processes_->apply(processes);
}

}  // namespace hv::ui::dashboard
