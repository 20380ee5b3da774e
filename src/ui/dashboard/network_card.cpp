/*
 * Shows one network sample twice over, as two tiles and as two captioned charts, with a block of
 * plain facts below. The widgets are created once in the constructor and only their values change
 * afterwards. A sample passes from apply through the revision guard to rebuild, which has the view
 * model format the texts and then distributes them; the two histories bypass the view model and go
 * directly to the charts.
 */
#include "ui/dashboard/network_card.h"

#include <QVBoxLayout>

#include "ui/components/metric_row.h"
#include "ui/components/divider.h"
#include "ui/dashboard/labeled_sparkline.h"
#include "ui/components/qt_paint.h"
#include "ui/dashboard/speed_tile.h"
#include "ui/toolkit/layout.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;
using viewmodel::NetworkCardModel;

NetworkCard::NetworkCard(QWidget* parent)
    : DashboardCard(QStringLiteral("Network"), QString(), QString::fromUtf8(NetworkCardModel::symbol),
                    paintColor(NetworkCardModel::accent), nullptr, parent) {
  auto* content = new QWidget;
  auto* stack = vstack(16);
  content->setLayout(stack);

  auto* tiles = hstack(12);
  downloadTile_ = new SpeedTile(QStringLiteral("Download"), QStringLiteral("arrow.down"),
                                paintColor(NetworkCardModel::downloadColor));
  uploadTile_ = new SpeedTile(QStringLiteral("Upload"), QStringLiteral("arrow.up"),
                              paintColor(NetworkCardModel::uploadColor));
  // Both tiles get the same stretch factor, so they share the width of the row equally however
  // long their values are.
  add(tiles, downloadTile_, 1);
  add(tiles, uploadTile_, 1);
  add(stack, tiles);

  auto* charts = vstack(12);
  downloadChart_ = new LabeledSparkline(QStringLiteral("Download"), paintColor(NetworkCardModel::downloadColor));
  uploadChart_ = new LabeledSparkline(QStringLiteral("Upload"), paintColor(NetworkCardModel::uploadColor));
  add(charts, downloadChart_);
  add(charts, uploadChart_);
  add(stack, charts);
  add(stack, new Divider(0.35));

  auto* facts = vstack(7);
  hostname_ = new components::MetricRow(QStringLiteral("Hostname"), QString());
  ipv4_ = new components::MetricRow(QStringLiteral("IPv4"), QString());
  ipv6_ = new components::MetricRow(QStringLiteral("IPv6"), QString());
  interfaces_ = new components::MetricRow(QStringLiteral("Interfaces"), QString());
  // The order in this list is the order of the rows from top to bottom.
  for (auto* row : {hostname_, ipv4_, ipv6_, interfaces_}) add(facts, row);
  add(stack, facts);
  setContent(content);
  // Fills the rows from an empty sample, so they don't stay blank until the first apply. The call
  // needs all the pointers above to be set and leaves the guard's state as it is.
  rebuild(model::NetworkStats::empty(), {}, {});
}

void NetworkCard::apply(const model::NetworkStats& stats, const std::vector<double>& downloadHistory,
                        const std::vector<double>& uploadHistory, std::uint64_t revision) {
  // The histories are not part of the key, so a caller that extends them must also pass a new
  // revision for the charts to follow.
  guard_.rebuildIfChanged(revision, [&] { rebuild(stats, downloadHistory, uploadHistory); });
}

void NetworkCard::rebuild(const model::NetworkStats& stats, const std::vector<double>& downloadHistory,
                          const std::vector<double>& uploadHistory) {
  content_ = NetworkCardModel::content(stats);
  setSubtitle(qtext(content_.subtitle));
  // The same formatted text feeds the tile here and the chart's caption below, so the two can't
  // disagree about the current rate.
  downloadTile_->setValue(qtext(content_.download));
  uploadTile_->setValue(qtext(content_.upload));
  downloadChart_->setValue(qtext(content_.download));
  uploadChart_->setValue(qtext(content_.upload));
  downloadChart_->setValues(downloadHistory);
  uploadChart_->setValues(uploadHistory);
  hostname_->setValue(qtext(content_.hostname));
  ipv4_->setValue(qtext(content_.ipv4));
  ipv6_->setValue(qtext(content_.ipv6));
  interfaces_->setValue(qtext(content_.interfaces));
}

}  // namespace hv::ui::dashboard
