// What one tick of the dashboard costs on the main thread, on the filled
// machine of the widget tests (16 processors, two GPUs, a battery, nine
// volumes, forty processes, histories of 90 points) at 1280 × 820 points:
//
// - DashboardCommitAndPaint: a commit carrying every kind of reading, the
//   page's evaluation (the parts whose revisions changed rebuild) and the
//   repaint of what changed into the window's backing store, as the event
//   loop does it;
// - DashboardEvaluateUnchanged: an evaluation that finds every revision
//   unchanged (the header's pause toggling, for instance): what the
//   equality guards save.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/qt_bench_main.h"
#include <memory>

#include "tests/ui/dashboard/dashboard_rig.h"
#include "ui/toolkit/qt_appearance_applier.h"

namespace {

struct FilledDashboard {
  hv::testing::DashboardRig rig;
  int round = 0;

  FilledDashboard() {
    rig.make();
    rig.monitor->togglePause();
    rig.makeView();
    for (; round < 90; ++round) {
      hv::testing::fillEverySection(rig.fakes, round);
      rig.deliver();
    }
    rig.showAt(1280, 820);
  }
};

void DashboardCommitAndPaint(benchmark::State& state) {
  FilledDashboard d;
  for (auto _ : state) {
    hv::testing::fillEverySection(d.rig.fakes, ++d.round);
    d.rig.deliver();
    QCoreApplication::processEvents();  // layout and paint what changed
  }
}
BENCHMARK(DashboardCommitAndPaint)->Unit(benchmark::kMicrosecond);

void DashboardEvaluateUnchanged(benchmark::State& state) {
  FilledDashboard d;
  for (auto _ : state) {
    d.rig.view->evaluate();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(DashboardEvaluateUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

HV_QT_BENCHMARK_MAIN()
