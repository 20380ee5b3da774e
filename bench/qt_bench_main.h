#pragma once

// The main() of the widget benchmarks: a QApplication on the offscreen
// platform (unless QT_QPA_PLATFORM names another) with the dark palette,
// then the registered cases.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "ui/toolkit/qt_appearance_applier.h"

#define HV_QT_BENCHMARK_MAIN()                                                             \
  int main(int argc, char** argv) {                                                       \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication app(argc, argv);                                                          \
    QApplication::setPalette(hv::ui::toolkit::QtAppearanceApplier::darkPalette());         \
    benchmark::Initialize(&argc, argv);                                                    \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                      \
    benchmark::RunSpecifiedBenchmarks();                                                   \
    benchmark::Shutdown();                                                                 \
    return 0;                                                                              \
  }
