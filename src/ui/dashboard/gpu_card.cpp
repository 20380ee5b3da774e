/*
 * Holds two alternative contents, an empty state and a body of figures, and shows exactly one of
 * them. apply() lets the guard compare the revision, and rebuild() asks GPUCardModel for the
 * content, chooses between the two and fills the body. The sections of the body hide when they
 * have nothing to show, and device rows are created on demand and then reused.
 */
#include "ui/dashboard/gpu_card.h"

#include <QVBoxLayout>

#include "ui/components/empty_state_view.h"
#include "ui/components/metric_row.h"
#include "ui/components/divider.h"
#include "ui/dashboard/gauge_row.h"
#include "ui/components/qt_paint.h"
#include "ui/components/text_pair.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;
using viewmodel::GPUCardModel;
using viewmodel::VitalsTheme;

namespace {
// A section that a divider introduces: the divider, 16 points, the rows.
QWidget* dividedSection(QVBoxLayout*& rows, double rowSpacing) {
  auto* section = new QWidget;
  section->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* stack = vstack(16);
  section->setLayout(stack);
  add(stack, new Divider(0.35));
  // The inner layout is handed back through the reference parameter, so the caller can add rows to
  // it now or, as for the devices, later.
  rows = vstack(rowSpacing);
  add(stack, rows);
  return section;
}
}  // namespace

GPUCard::GPUCard(model::PlatformWords words, QWidget* parent)
    : DashboardCard(QString(), QString(), QString::fromUtf8(GPUCardModel::symbol), paintColor(GPUCardModel::accent),
                    nullptr, parent),
      words_(std::move(words)) {
  auto* content = new QWidget;
  auto* stack = vstack(0);
  content->setLayout(stack);

  // Reads the member and not the parameter, which has been moved from. The member stays because
  // rebuild() needs the words each time.
  const auto empty = GPUCardModel::emptyState(words_);
  emptyState_ = new components::EmptyStateView(qtext(empty.title), qtext(empty.systemImage), qtext(empty.message));
  setMinimumFrame(emptyState_, -1, GPUCardModel::emptyStateMinimumHeight);
  add(stack, emptyState_);

  body_ = new QWidget;
  body_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* bodyStack = vstack(16);
  body_->setLayout(bodyStack);
  gaugeRow_ = new GaugeRow(QStringLiteral("GPU Load"), paintColor(GPUCardModel::accent));
  temperature_ = gaugeRow_->addMetric(QStringLiteral("Temperature"), paintColor(VitalsTheme::orange));
  vramUsed_ = gaugeRow_->addMetric(QStringLiteral("VRAM Used"), paintColor(VitalsTheme::purple));
  vramTotal_ = gaugeRow_->addMetric(QStringLiteral("VRAM Total"), paintColor(VitalsTheme::blue));
  add(bodyStack, gaugeRow_);

  QVBoxLayout* workingSetRows = nullptr;
  workingSet_ = dividedSection(workingSetRows, 0);
  workingSetRow_ = new components::MetricRow(QStringLiteral("Recommended Working Set"), QString());
  add(workingSetRows, workingSetRow_);
  add(bodyStack, workingSet_);

  // deviceStack_ is set by this call, so it must come before anything is added to it. The title
  // goes in first and stays above the device rows that rebuild() appends.
  devices_ = dividedSection(deviceStack_, 8);
  add(deviceStack_, new TextLabel(QStringLiteral("Graphics Devices"), Fonts::style(TextStyle::caption, QFont::DemiBold)));
  add(bodyStack, devices_);
  add(stack, body_);

  setContent(content);
  // Starts the card with the content for an empty list of GPUs, without going through guard_.
  rebuild({}, {});
}

std::vector<TextPair*> GPUCard::deviceRows() const {
  std::vector<TextPair*> used;
  for (TextPair* row : deviceRows_) {
    // isHidden() looks at the row's own flag, which rebuild() sets. isVisible() would also be
    // false whenever the card itself is not on screen.
    if (!row->isHidden()) used.push_back(row);
  }
  return used;
}

void GPUCard::apply(const std::vector<model::GPUStats>& gpus, const std::vector<double>& history,
                    std::uint64_t revision) {
  guard_.rebuildIfChanged(revision, [&] { rebuild(gpus, history); });
}

void GPUCard::rebuild(const std::vector<model::GPUStats>& gpus, const std::vector<double>& history) {
  content_ = GPUCardModel::content(gpus, words_);
  setTitle(qtext(content_.title));
  setSubtitle(qtext(content_.subtitle));
  const bool empty = content_.emptyState.has_value();
  emptyState_->setVisible(empty);
  body_->setVisible(!empty);
  // With an empty state the body is hidden as a whole, so its widgets may keep their former
  // values; they are written again before the body is next filled.
  if (empty) return;

  gaugeRow_->setGauge(content_.gaugeValue, qtext(content_.gaugeTitle));
  gaugeRow_->setHistory(history);
  temperature_->setValue(qtext(content_.temperature));
  vramUsed_->setValue(qtext(content_.vramUsed));
  vramTotal_->setValue(qtext(content_.vramTotal));
  // The whole section is hidden, not just the row, so that its divider goes too.
  workingSet_->setVisible(content_.recommendedWorkingSet.has_value());
  if (content_.recommendedWorkingSet) workingSetRow_->setValue(qtext(*content_.recommendedWorkingSet));

  devices_->setVisible(!content_.devices.empty());
  const QFont& caption = Fonts::style(TextStyle::caption);
  // Adds only the missing rows and never deletes any. With 2 devices, then 1, then 3, the first
  // pass creates two rows, the second hides the second row, and the third shows it again and
  // creates one more.
  while (deviceRows_.size() < content_.devices.size()) {
    auto* row = new TextPair({caption}, {caption, true, true});
    add(deviceStack_, row);
    deviceRows_.push_back(row);
  }
  // Goes through all rows, not just the devices, so that surplus rows are hidden. The device list
  // is indexed only where `used` holds, as it may be shorter than the rows.
  for (std::size_t i = 0; i < deviceRows_.size(); ++i) {
    const bool used = i < content_.devices.size();
    if (used) deviceRows_[i]->setTexts(qtext(content_.devices[i].name), qtext(content_.devices[i].load));
    deviceRows_[i]->setVisible(used);
  }
}

}  // namespace hv::ui::dashboard
