/*
 * Fills a dashboard card with a fixed set of label and value rows and a battery section that can
 * be hidden. The constructor builds the widgets once from placeholder content. After that, apply
 * sends new stats through guard_ to rebuild, which recomputes content_ and writes it into the
 * existing widgets. Rows and content are matched by index alone, so rows_ and content_.rows must
 * keep the same order.
 */
#include "ui/dashboard/system_card.h"

#include <QEvent>
#include <QVBoxLayout>

#include "ui/components/metric_row.h"
#include "ui/components/usage_bar.h"
#include "ui/components/divider.h"
#include "ui/components/qt_paint.h"
#include "ui/components/text_pair.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/symbol_image.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;
using viewmodel::SystemCardModel;

SystemCard::SystemCard(model::PlatformWords words, platform::SystemVersion version, QWidget* parent)
    : DashboardCard(QString(), QString(), QString::fromUtf8(SystemCardModel::symbol),
                    paintColor(SystemCardModel::accent), nullptr, parent),
      words_(std::move(words)),
      version_(version) {
  auto* content = new QWidget;
  auto* stack = vstack(16);
  content->setLayout(stack);

  auto* facts = vstack(8);
  // The placeholder content fixes how many rows exist and what their labels say. Later rebuilds
  // set only the values, so a row added or a label changed by the model afterwards would not
  // appear.
  content_ = SystemCardModel::content(model::SystemInfoStats::placeholder(words_), std::nullopt, words_, version_);
  for (const viewmodel::SystemRow& row : content_.rows) {
    auto* metric = new components::MetricRow(qtext(row.label), QString());
    add(facts, metric);
    rows_.push_back(metric);
  }
  add(stack, facts);

  battery_ = new QWidget;
  battery_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* batteryStack = vstack(16);
  battery_->setLayout(batteryStack);
  add(batteryStack, new Divider(0.35));
  auto* section = vstack(9);
  auto* top = hstack(0);
  auto* label = hstack(4);
  const QFont& captionBold = Fonts::style(TextStyle::caption, QFont::DemiBold);
  batteryName_ = new TextLabel(QString(), captionBold);
  batterySymbol_ = new SymbolImage(QStringLiteral("battery.100percent"), QFontInfo(captionBold).pixelSize());
  // A label: the symbol before the name.
  add(label, batterySymbol_);
  add(label, batteryName_, 0);
  add(top, label, 0);
  addSpacer(top, 8);
  batteryPercent_ = new TextLabel(QString(), Fonts::style(TextStyle::caption));
  batteryPercent_->setFont(Fonts::style(TextStyle::caption), true);
  add(top, batteryPercent_);
  add(section, top);
  batteryBar_ = new components::UsageBar(0, paintColor(viewmodel::VitalsTheme::green), 7);
  add(section, batteryBar_);
  const QFont& caption2 = Fonts::style(TextStyle::caption2);
  batteryState_ = new TextPair({caption2, false, true}, {caption2, false, true});
  add(section, batteryState_);
  add(batteryStack, section);
  add(stack, battery_);

  setContent(content);
  // Called directly rather than through guard_, so no revision is passed to the guard here. With
  // no power stats given, the card has a complete state before the first apply.
  rebuild(model::SystemInfoStats::placeholder(words_), std::nullopt);
}

void SystemCard::apply(const model::SystemInfoStats& stats, const std::optional<model::PowerStats>& power,
                       std::uint64_t revision) {
  guard_.rebuildIfChanged(revision, [&] { rebuild(stats, power); });
}

void SystemCard::rebuild(const model::SystemInfoStats& stats, const std::optional<model::PowerStats>& power) {
  content_ = SystemCardModel::content(stats, power, words_, version_);
  setTitle(qtext(content_.title));
  setSubtitle(qtext(content_.subtitle));
  // Both sizes bound the loop: with 7 widgets and 5 content rows, only indexes 0 to 4 are written
  // and the last two keep their values.
  for (std::size_t i = 0; i < rows_.size() && i < content_.rows.size(); ++i) {
    rows_[i]->setValue(qtext(content_.rows[i].value));
  }
  applyDots();
  battery_->setVisible(content_.battery.has_value());
  // A hidden section keeps its last texts. The return must come before the dereference below,
  // which needs a battery.
  if (!content_.battery) return;
  const viewmodel::BatterySection& b = *content_.battery;
  batteryName_->setText(qtext(b.name));
  batterySymbol_->setSymbolName(qtext(b.symbol));
  batteryPercent_->setText(qtext(b.percent));
  batteryBar_->setValue(b.chargeFraction);
  batteryBar_->setAccent(paintColor(b.barColor));
  batteryState_->setTexts(qtext(b.source), qtext(b.timeText.value_or(std::string())));
}

void SystemCard::applyDots() {
  for (std::size_t i = 0; i < rows_.size() && i < content_.rows.size(); ++i) {
    const auto& dot = content_.rows[i].dot;
    // The widget is passed so that a scheme-dependent colour resolves against its current palette.
    // A row without a dot is given nullopt rather than skipped, so an earlier colour is not left
    // in place.
    rows_[i]->setColor(dot ? std::optional<QColor>(paintColor(*dot, this)) : std::nullopt);
  }
}

// Recolours from the stored content_, so no stats are needed and guard_ is not involved.
void SystemCard::changeEvent(QEvent* event) {
  DashboardCard::changeEvent(event);
  // A dot in a text style follows the scheme.
  if (event->type() == QEvent::PaletteChange) applyDots();
}

}  // namespace hv::ui::dashboard
