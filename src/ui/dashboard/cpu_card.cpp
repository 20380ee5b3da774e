/*
 * Builds the card's widgets once in the constructor and from then on only writes new values into
 * them. apply() passes two revisions to the guard, and when they call for it rebuild() has
 * CPUCardModel turn the statistics into display texts and hands these to the kept child widgets.
 * The constructor ends with a rebuild() of its own, so every child that rebuild() touches must
 * exist by then.
 */
#include "ui/dashboard/cpu_card.h"

#include <QVBoxLayout>

#include "ui/components/metric_row.h"
#include "ui/dashboard/core_activity_grid.h"
#include "ui/components/divider.h"
#include "ui/dashboard/gauge_row.h"
#include "ui/dashboard/process_mini_list.h"
#include "ui/components/qt_paint.h"
#include "ui/components/text_pair.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;
using viewmodel::CPUCardModel;
using viewmodel::VitalsTheme;

CPUCard::CPUCard(platform::SystemVersion version, QWidget* parent)
    : DashboardCard(QString(), QString(), QString::fromUtf8(CPUCardModel::symbol), paintColor(CPUCardModel::accent),
                    nullptr, parent) {
  auto* content = new QWidget;
  auto* stack = vstack(16);
  content->setLayout(stack);

  gaugeRow_ = new GaugeRow(QStringLiteral("CPU Load"), paintColor(CPUCardModel::accent));
  temperature_ = gaugeRow_->addMetric(QStringLiteral("Temperature"), paintColor(VitalsTheme::orange));
  user_ = gaugeRow_->addMetric(QStringLiteral("User"), paintColor(VitalsTheme::blue));
  system_ = gaugeRow_->addMetric(QStringLiteral("System"), paintColor(VitalsTheme::pink));
  nominal_ = gaugeRow_->addMetric(QStringLiteral("Nominal"), paintColor(VitalsTheme::purple));
  add(stack, gaugeRow_);
  add(stack, new Divider(0.35));

  auto* activity = vstack(8);
  auto* heading = new TextPair({Fonts::style(TextStyle::caption, QFont::DemiBold)},
                               {Fonts::style(TextStyle::caption2), true, true});
  heading->setTexts(QStringLiteral("Core Activity"), QString());
  // The heading's second text stays empty here; its label is kept so that rebuild() can write the
  // load averages into it.
  loadAverage_ = heading->trailing();
  add(activity, heading);
  cores_ = new CoreActivityGrid;
  add(activity, cores_);
  add(stack, activity);

  processes_ = new ProcessMiniList(QStringLiteral("Top CPU Processes"), viewmodel::ProcessMetric::cpu, version);
  add(stack, processes_);
  setContent(content);
  // Fills the card from the empty statistics, so it has texts before the first apply(). The call
  // goes around guard_ and so does not add to rebuildCount().
  rebuild(model::CPUStats::empty(), {}, {});
}

void CPUCard::apply(const model::CPUStats& stats, const std::vector<double>& history,
                    std::span<const model::ProcessStats> processes, std::uint64_t revision,
                    std::uint64_t processRevision) {
  // Both revisions form one key: going from {7, 3} to {7, 4} rebuilds the whole card although only
  // the processes moved. The lambda holds references to the arguments, so it must not outlive this
  // call.
  guard_.rebuildIfChanged({revision, processRevision}, [&] { rebuild(stats, history, processes); });
}

void CPUCard::rebuild(const model::CPUStats& stats, const std::vector<double>& history,
                      std::span<const model::ProcessStats> processes) {
  content_ = CPUCardModel::content(stats);
  setTitle(qtext(content_.title));
  setSubtitle(qtext(content_.subtitle));
  gaugeRow_->setGauge(content_.gaugeValue, qtext(content_.gaugeTitle));
  gaugeRow_->setHistory(history);
  temperature_->setValue(qtext(content_.temperature));
  user_->setValue(qtext(content_.user));
  system_->setValue(qtext(content_.system));
  // Without a nominal value the row is hidden and keeps its former text; the optional is read only
  // when it holds one.
  nominal_->setVisible(content_.nominal.has_value());
  if (content_.nominal) nominal_->setValue(qtext(*content_.nominal));
  loadAverage_->setText(qtext(content_.loadAverage));
  cores_->setTiles(content_.tiles);
  processes_->apply(processes);
}

}  // namespace hv::ui::dashboard
