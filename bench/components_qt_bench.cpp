// One paint of each component at its size on the dashboard, into an image
// (scale 2, as on a high-density screen), after a first paint has filled the
// caches: what a commit that changes the component costs to draw.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/qt_bench_main.h"
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "ui/components/capsule_button.h"
#include "ui/components/dashboard_card.h"
#include "ui/components/empty_state_view.h"
#include "ui/components/metric_row.h"
#include "ui/components/ring_gauge.h"
#include "ui/components/sparkline.h"
#include "ui/components/usage_bar.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/qt_appearance_applier.h"
#include "ui/toolkit/qt_colors.h"

namespace {
using namespace hv::ui::components;
using hv::ui::toolkit::toQColor;
using hv::ui::viewmodel::VitalsTheme;

// Sizes the widget without showing it, so resizing and layout are done by hand here, before the
// timing starts. The image has twice the logical size in pixels and a device pixel ratio of 2, so
// painting still uses logical coordinates: a 126 × 126 gauge covers 252 × 252 pixels. The image is
// cleared only once; each timed paint goes over the previous one, which keeps the cost of clearing
// out of the result.
void paintLoop(benchmark::State& state, QWidget& widget, const QSize& size) {
  widget.resize(size);
  if (QLayout* layout = widget.layout()) layout->activate();
  QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);  // warm the caches
  for (auto _ : state) {
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // constBits() gives the pixel pointer without detaching the image, so no copy is added to the
    // timing.
    benchmark::DoNotOptimize(image.constBits());
  }
}

// A sine around 0.5 with amplitude 0.4 keeps the values between 0.1 and 0.9, inside the 0 to 1
// range the charts are given. history(2) is 0.5 and about 0.618; a count of zero gives an empty
// vector.
std::vector<double> history(int n) {
  std::vector<double> values;
  for (int i = 0; i < n; ++i) values.push_back(0.5 + 0.4 * std::sin(i * 0.3));
  return values;
}

void RingGaugePaint(benchmark::State& state) {
  RingGauge gauge(0.42, "42%", "CPU Load", toQColor(VitalsTheme::cyan), 12);
  paintLoop(state, gauge, QSize(126, 126));
}
BENCHMARK(RingGaugePaint)->Unit(benchmark::kMicrosecond);

void SparklinePaint(benchmark::State& state) {
  Sparkline chart(history(static_cast<int>(state.range(0))), toQColor(VitalsTheme::cyan),
                  hv::ui::viewmodel::ClosedRange{0, 1});
  paintLoop(state, chart, QSize(420, 62));
}
// Two cases, with 90 and 300 points, show how the paint cost changes with the length of the
// history; state.range(0) carries the count.
BENCHMARK(SparklinePaint)->Arg(90)->Arg(300)->Unit(benchmark::kMicrosecond);

// A new history each time: the paths are made again, as after a commit.
void SparklineCommitAndPaint(benchmark::State& state) {
  Sparkline chart(history(300), toQColor(VitalsTheme::cyan), hv::ui::viewmodel::ClosedRange{0, 1});
  chart.resize(420, 62);
  QImage image(QSize(840, 124), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  std::vector<double> values = history(301);
  int shift = 0;
  for (auto _ : state) {
    // The 301 values hold two windows of 300, starting at index 0 and at index 1. The low bit of
    // shift picks one, so two successive calls never pass the same data. Copying the 300 values is
    // part of the measured time.
    chart.setValues(std::vector<double>(values.begin() + (shift & 1), values.begin() + (shift & 1) + 300));
    ++shift;
    chart.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(SparklineCommitAndPaint)->Unit(benchmark::kMicrosecond);

void UsageBarPaint(benchmark::State& state) {
  UsageBar bar(0.63, toQColor(VitalsTheme::blue), 7);
  paintLoop(state, bar, QSize(540, 7));
}
BENCHMARK(UsageBarPaint)->Unit(benchmark::kMicrosecond);

void MetricRowPaint(benchmark::State& state) {
  MetricRow row("Compressed", "1.36 GB", toQColor(VitalsTheme::orange));
  paintLoop(state, row, QSize(400, row.sizeHint().height()));
}
BENCHMARK(MetricRowPaint)->Unit(benchmark::kMicrosecond);

void CapsuleButtonPaint(benchmark::State& state) {
  CapsuleButton button("Refresh", "arrow.clockwise", {});
  paintLoop(state, button, button.sizeHint());
}
BENCHMARK(CapsuleButtonPaint)->Unit(benchmark::kMicrosecond);

void EmptyStateViewPaint(benchmark::State& state) {
  EmptyStateView view("No Volumes", "externaldrive.badge.questionmark",
                      "No browsable mounted volume was returned by Linux.");
  paintLoop(state, view, QSize(576, 220));
}
BENCHMARK(EmptyStateViewPaint)->Unit(benchmark::kMicrosecond);

// A card as the CPU card draws it: gauge, chart and four rows.
void DashboardCardPaint(benchmark::State& state) {
  auto* body = new QWidget;
  auto* row = hv::ui::toolkit::hstack(18);
  body->setLayout(row);
  hv::ui::toolkit::add(row, new RingGauge(0.42, "42%", "CPU Load", toQColor(VitalsTheme::cyan), 12));
  auto* column = hv::ui::toolkit::vstack(10);
  column->addWidget(new Sparkline(history(90), toQColor(VitalsTheme::cyan), hv::ui::viewmodel::ClosedRange{0, 1}));
  for (const char* label : {"Temperature", "User", "System", "Nominal"}) {
    column->addWidget(new MetricRow(label, "12.5%", toQColor(VitalsTheme::blue)));
  }
  // The widgets in the column have no parent until this call: adding the column to a row already
  // installed on body makes body their parent, and so their owner.
  row->addLayout(column, 1);
  DashboardCard card("Intel(R) Core(TM) i7", QString("8 cores, 16 threads"), "cpu", toQColor(VitalsTheme::cyan),
                     body);
  paintLoop(state, card, QSize(612, 260));
}
BENCHMARK(DashboardCardPaint)->Unit(benchmark::kMicrosecond);

// The card's own drawing, its children left out.
void DashboardCardSurfacePaint(benchmark::State& state) {
  DashboardCard card("Memory", QString("16 GB installed"), "memorychip", toQColor(VitalsTheme::pink));
  card.resize(612, 260);
  QImage image(QSize(1224, 520), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  // Empty flags leave out the children and the window background. paintLoop always passes
  // DrawChildren, so this case does its own resize, doubled image (612 × 260 becomes 1224 × 520)
  // and warm-up paint.
  card.render(&image, QPoint(), QRegion(), {});
  for (auto _ : state) {
    card.render(&image, QPoint(), QRegion(), {});
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(DashboardCardSurfacePaint)->Unit(benchmark::kMicrosecond);

}  // namespace

// Stands outside the namespace because it expands to main(). That main() creates the QApplication
// before it runs the cases, and no widget can be constructed without one.
HV_QT_BENCHMARK_MAIN()
