/*
 * Feeds fixed, repeatable readings to the fake readers and puts a real dashboard view on top of
 * the monitor that reads them. fillEverySection() only changes what the readers will return next.
 * Nothing reaches the view until the monitor has read and committed it, so a test fills first,
 * then delivers, then looks at the view. makeView() builds the monitor if the test has not, and
 * showAt() gives the view a size and runs the event loop, so positions and widths are worth
 * checking only after it.
 */
#pragma once

// A dashboard view over a monitor on virtual time with scripted readers, and
// a machine with every section filled (16 processors, two GPUs, a battery,
// nine volumes, forty processes) for the rendering and redraw tests.

#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <memory>
#include <string>

#include "platform/linux/platform_words.h"
#include "tests/sampling/monitor_rig.h"
#include "ui/dashboard/dashboard_view.h"

namespace hv::testing {

// The readings depend on round alone, so two fills with the same round give equal values, while
// successive rounds move the histories.
inline void fillEverySection(FakeReaders& f, int round = 0) {
  // Swings between 0.1 and 0.9 and is 0.5 at round 0, which makes the total CPU usage below 0.2 +
  // 0.3 * 0.5 = 0.35 there.
  const double wave = 0.5 + 0.4 * std::sin(round * 0.45);
  model::CPUStats cpu;
  cpu.model = "Example 16-Core Processor @ 4.50GHz";
  cpu.totalUsage = 0.2 + 0.3 * wave;
  // User and system split the total 70 to 30 and idle is the rest, so the three add up to 1.
  cpu.userUsage = cpu.totalUsage * 0.7;
  cpu.systemUsage = cpu.totalUsage * 0.3;
  cpu.idleUsage = 1 - cpu.totalUsage;
  // Cores 4, 9 and 14 stay almost idle at 0.004. The others are spread out and wrapped below 1: at
  // round 0 core 3 shows 0.89 and core 5 shows 0.15, from 1.15.
  for (int i = 0; i < 16; ++i) cpu.perCoreUsage.push_back(i % 5 == 4 ? 0.004 : std::fmod(0.13 * i + wave, 1.0));
  cpu.logicalCoreCount = 16;
  cpu.physicalCoreCount = 8;
  cpu.loadAverage = {2.41, 1.87, 1.52};
  cpu.nominalFrequencyHz = 4'500'000'000ULL;
  cpu.temperatureCelsius = 52.4 + 8 * wave;
  f.cpu = cpu;

  constexpr std::uint64_t GiB = 1ULL << 30;
  f.memory = model::MemoryStats{.totalBytes = 32 * GiB,
                                .usedBytes = static_cast<std::uint64_t>((14 + 4 * wave) * GiB),
                                .activeBytes = 9 * GiB,
                                .wiredBytes = 3 * GiB,
                                .compressedBytes = GiB / 2,
                                .cachedBytes = 8 * GiB,
                                .availableBytes = 16 * GiB};

  model::NetworkStats net;
  net.hostname = "workstation.local";
  net.primaryInterfaceName = "enp5s0";
  net.primaryIPv4Address = "192.168.1.24";
  net.primaryIPv6Address = "fe80::1c2b:3d4e:5f60:7182";
  // Download rises with the wave while upload falls, so the two curves can be told apart.
  net.downloadBytesPerSecond = 1'500'000 * (1 + wave);
  net.uploadBytesPerSecond = 120'000 * (2 - wave);
  net.interfaces.resize(4);
  f.network = net;

  f.systemInfo = model::SystemInfoStats{.hostName = "workstation.local",
                                        .hardwareModel = "Example Workstation Board",
                                        .operatingSystem = "Example Linux 12",
                                        .kernelVersion = "6.1.0-18-amd64",
                                        .architecture = "x86_64",
                                        .uptimeSeconds = 273'840.0 + round,
                                        .thermalState = model::thermal_state::nominal,
                                        .lowPowerModeEnabled = false};

  model::ProcessSample sample;
  for (int i = 0; i < 40; ++i) {
    const std::string name = i == 0 ? "web-browser" : i == 1 ? "desktop-shell" : "worker-" + std::to_string(i);
    // CPU falls from 182.5 through 30 and 20, and memory falls from 1920 MiB to 48 MiB in steps of
    // 48. The list is therefore already in both orders, which is why it is copied unsorted into
    // the two sorted lists below.
    sample.all.push_back(model::ProcessStats{.pid = 1200 + i * 37,
                                             .name = name,
                                             .command = "/usr/bin/" + name + " --profile default",
                                             .cpuPercent = i == 0 ? 182.5 : 60.0 / (i + 1),
                                             .residentMemoryBytes = (40ULL - i) * 48 * (1ULL << 20)});
  }
  sample.sortedByCPU = sample.all;
  sample.sortedByMemory = sample.all;
  f.processes = sample;

  // The second adapter leaves temperature and video memory unset, so the unified-memory form is
  // covered as well.
  f.gpus = std::vector<model::GPUStats>{
      {.id = "pci-0000:03:00.0", .name = "Discrete Graphics Adapter", .isUnifiedMemory = false,
       .utilization = 0.35 + 0.3 * wave, .temperatureCelsius = 61, .vramUsedBytes = 7 * GiB,
       .vramTotalBytes = 24 * GiB},
      {.id = "pci-0000:0e:00.0", .name = "Integrated Graphics Adapter", .isUnifiedMemory = true,
       .utilization = 0.04, .recommendedWorkingSetBytes = 2 * GiB},
  };

  std::vector<model::VolumeStats> volumes;
  const char* names[] = {"System", "Home", "Boot", "EFI", "Games", "Backup", "Camera", "Scratch", "Archive"};
  for (int i = 0; i < 9; ++i) {
    // Volume 4 is nearly full, with 4 of 500 GiB free; the others have 35% free. The first five
    // are internal, the last four removable.
    volumes.push_back(model::VolumeStats{.name = names[i], .path = i == 0 ? "/" : std::string("/mnt/") + names[i],
                                         .totalBytes = (i + 1) * 100 * GiB,
                                         .availableBytes = i == 4 ? 4 * GiB : (i + 1) * 35 * GiB,
                                         .isInternal = i < 5, .isRemovable = i >= 5});
  }
  f.volumes = volumes;
  f.power = model::PowerReadResult::update(model::PowerStats{.name = "BAT0", .chargeFraction = 0.34,
                                                             .isCharging = true, .isConnectedToAC = true,
                                                             .timeRemainingMinutes = 125, .cycleCount = 212});
}

struct DashboardRig : MonitorRig {
  // Being a member of the derived struct, the view is destroyed before the MonitorRig base that
  // holds its monitor.
  std::unique_ptr<ui::dashboard::DashboardView> view;
  int quits = 0;

  void makeView() {
    if (!monitor) make();
    view = std::make_unique<ui::dashboard::DashboardView>(ui::dashboard::DashboardEnvironment{
        .monitor = *monitor,
        .settings = *settings,
        .mainThread = main,
        .words = platform::linux::platformWords(),
        .version = platform::SystemVersion::newest(),
        .quit = [this] { ++quits; },
        .credit = "Test credit",
    });
  }

  // Shows the view at a size and lets the layout settle.
  void showAt(int width, int height) {
    view->resize(width, height);
    view->show();
    // Handling one event can post others, such as a layout request after a resize, so one pass may
    // not be enough.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    if (view->layout()) view->layout()->activate();
    QCoreApplication::processEvents();
  }
};

}  // namespace hv::testing
