/*
 * Shows volumes as a column of rows with dividers, or an empty state in their place. apply passes
 * a new revision's volumes to rebuild, which derives the content, grows a pool of row views when
 * there are too few and then fills or hides each view by index. Views stay in the pool for the
 * card's lifetime, so their order in the layout matches their index.
 */
#include "ui/dashboard/storage_card.h"

#include <QApplication>
#include <QVBoxLayout>

#include "ui/components/empty_state_view.h"
#include "ui/components/usage_bar.h"
#include "ui/components/divider.h"
#include "ui/components/qt_paint.h"
#include "ui/components/text_pair.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/symbol_image.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;
using viewmodel::StorageCardModel;

StorageCard::StorageCard(model::PlatformWords words, platform::SystemVersion version, QWidget* parent)
    : DashboardCard(QStringLiteral("Storage"), QString(), QString::fromUtf8(StorageCardModel::symbol),
                    paintColor(StorageCardModel::accent), nullptr, parent),
      words_(std::move(words)),
      version_(version) {
  auto* content = new QWidget;
  // Rows and dividers follow each other directly, 16 apart.
  stack_ = vstack(16);
  content->setLayout(stack_);
  // The empty state's texts depend only on the words and the version, both fixed at construction,
  // so they are set once; rebuild merely shows or hides the view.
  const auto empty = StorageCardModel::emptyState(words_, version_);
  emptyState_ = new components::EmptyStateView(qtext(empty.title), qtext(empty.systemImage), qtext(empty.message));
  setMinimumFrame(emptyState_, -1, StorageCardModel::emptyStateMinimumHeight);
  add(stack_, emptyState_);
  setContent(content);
  // Starts the card without volumes. It comes after the stack and the empty state exist, since
  // rebuild uses the latter at once and the former as soon as a row is needed.
  rebuild({});
}

// Builds a blank view and appends it to the end of the stack; rebuild supplies the texts, symbol
// and colours. The row and its divider are separate entries in the stack, so each can be hidden
// without the other.
StorageCard::VolumeView StorageCard::makeVolumeView() {
  VolumeView v;
  v.widget = new QWidget;
  v.widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* row = vstack(7);
  v.widget->setLayout(row);

  auto* top = hstack(9);
  v.symbol = new SymbolImage(QStringLiteral("internaldrive"), QFontInfo(QApplication::font()).pixelSize());
  add(top, v.symbol);
  auto* names = vstack(1);
  v.name = new TextLabel(QString(), Fonts::style(TextStyle::caption, QFont::DemiBold));
  v.path = new TextLabel(QString(), Fonts::style(TextStyle::caption2));
  vitalsSecondaryForeground(v.path);
  add(names, v.name);
  add(names, v.path);
  add(top, names, 0);
  addSpacer(top, 0);
  v.percent = new TextLabel(QString(), Fonts::style(TextStyle::caption));
  v.percent->setFont(Fonts::style(TextStyle::caption), true);
  vitalsSecondaryForeground(v.percent);
  add(top, v.percent);
  add(row, top);

  // The zero fill and the accent are only starting values; rebuild replaces both from the row's
  // content.
  v.bar = new components::UsageBar(0, paintColor(StorageCardModel::accent), 7);
  add(row, v.bar);
  const QFont& caption2 = Fonts::style(TextStyle::caption2);
  v.space = new TextPair({caption2, false, true}, {caption2, false, true});
  add(row, v.space);
  add(stack_, v.widget);

  v.divider = new Divider(0.28);
  add(stack_, v.divider);
  return v;
}

int StorageCard::visibleRowCount() const {
  int n = 0;
  // isHidden() reports the widget's own state. isVisible() would also be false while a parent is
  // not on screen, and the count would then be 0 for a card not yet shown.
  for (const VolumeView& v : views_) n += v.widget->isHidden() ? 0 : 1;
  return n;
}

int StorageCard::visibleDividerCount() const {
  int n = 0;
  for (const VolumeView& v : views_) n += v.divider->isHidden() ? 0 : 1;
  return n;
}

void StorageCard::apply(const std::vector<model::VolumeStats>& volumes, std::uint64_t revision) {
  // Only the revision is the key; the volumes themselves are not compared.
  guard_.rebuildIfChanged(revision, [&] { rebuild(volumes); });
}

void StorageCard::rebuild(const std::vector<model::VolumeStats>& volumes) {
  content_ = StorageCardModel::content(volumes, words_, version_);
  setSubtitle(qtext(content_.subtitle));
  emptyState_->setVisible(content_.emptyState.has_value());
  while (views_.size() < content_.rows.size()) views_.push_back(makeVolumeView());
  // Covers the whole pool: going from three volumes to two refills views 0 and 1 and hides the row
  // and divider of view 2.
  for (std::size_t i = 0; i < views_.size(); ++i) {
    VolumeView& v = views_[i];
    const bool used = i < content_.rows.size();
    v.widget->setVisible(used);
    // The test of used must come first, because for a surplus view the index lies past the end of
    // the content's rows.
    v.divider->setVisible(used && content_.rows[i].dividerAfter);
    // Hidden views keep their old values, which are overwritten before they are next seen.
    if (!used) continue;
    const viewmodel::VolumeRow& r = content_.rows[i];
    v.symbol->setSymbolName(qtext(r.symbol));
    v.symbol->setColor(paintColor(r.symbolColor));
    v.name->setText(qtext(r.name));
    v.path->setText(qtext(r.path));
    v.percent->setText(qtext(r.percent));
    v.bar->setValue(r.usedFraction);
    v.bar->setAccent(paintColor(r.barColor));
    v.space->setTexts(qtext(r.usedText), qtext(r.freeText));
  }
}

}  // namespace hv::ui::dashboard
