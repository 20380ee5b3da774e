// The derived texts, colours and thresholds of the six dashboard cards.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/linux/platform_words.h"
#include "platform/system_version.h"
#include "ui/viewmodel/cpu_card_model.h"
#include "ui/viewmodel/formatters.h"
#include "ui/viewmodel/gpu_card_model.h"
#include "ui/viewmodel/memory_card_model.h"
#include "ui/viewmodel/network_card_model.h"
#include "ui/viewmodel/process_mini_list_model.h"
#include "ui/viewmodel/storage_card_model.h"
#include "ui/viewmodel/system_card_model.h"

namespace hv::ui::viewmodel {
namespace {

// A NaN stands in for a reading that has no usable value. It compares false with everything, so
// the tests check the text or colour it leads to.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Some symbol names depend on the system version. The tests that pass both of these constants
// cover the newer and the older name.
const platform::SystemVersion newest = platform::SystemVersion::newest();
const platform::SystemVersion version12{12, 0, 0};
const model::PlatformWords linuxWords = platform::linux::platformWords();
// The unsigned 64-bit literal keeps products such as 100 * GiB from overflowing a 32-bit int.
constexpr std::uint64_t GiB = 1ULL << 30;

// --- CPU card ---------------------------------------------------------------

TEST(CPUCardModel, CoreTileColoursFollowTheLoad) {
  struct Case {
    double usage;
    Color color;
    double fillOpacity;
    double numberOpacity;
  };
  // A load below 1% counts as idle: 0.005 stays cyan at a fixed 0.18, while 0.01 is already green.
  // From there the expected opacity is 0.55 + 0.45 × usage, so 0.5 gives 0.775 and 1 gives 1.0. A
  // NaN takes the idle look, since it must not reach that sum.
  for (const Case& c : {Case{0, VitalsTheme::cyan, 0.18, 0.76}, Case{0.005, VitalsTheme::cyan, 0.18, 0.76},
                        Case{nan, VitalsTheme::cyan, 0.18, 0.76}, Case{0.01, VitalsTheme::green, 0.5545, 0.86},
                        Case{0.5, VitalsTheme::green, 0.775, 0.86}, Case{1, VitalsTheme::green, 1.0, 0.86}}) {
    const CoreTile tile = CPUCardModel::coreTile(2, c.usage);
    EXPECT_EQ(tile.fill.style, Paint::Style::color) << c.usage;
    EXPECT_EQ(tile.fill.color, c.color) << c.usage;
    // The opacity is a computed double, so it is compared with a tolerance; the streamed usage
    // tells which case failed.
    EXPECT_NEAR(tile.fill.opacity, c.fillOpacity, 1e-12) << c.usage;
    EXPECT_EQ(tile.numberPaint, Paint::primary(c.numberOpacity)) << c.usage;
    // The core index starts at zero and the label at one, so index 2 shows "3".
    EXPECT_EQ(tile.number, "3");
  }
  // The tooltip keeps one decimal, and an unusable load becomes a dash instead of a number.
  EXPECT_EQ(CPUCardModel::coreTile(2, 0.42).toolTip, "Core 3: 42.0%");
  EXPECT_EQ(CPUCardModel::coreTile(0, nan).toolTip, "Core 1: —");
}

TEST(CPUCardModel, LoadAverageAndNominalFrequencyTexts) {
  // At most three averages are shown, so the fourth value, 0.5, is dropped. Shorter lists show
  // what they have, and an empty one shows a dash.
  EXPECT_EQ(CPUCardModel::loadAverageText({1.5, 1.25, 1.0, 0.5}), "Load avg 1.50  1.25  1.00");
  EXPECT_EQ(CPUCardModel::loadAverageText({2}), "Load avg 2.00");
  // 1.375 is exact in binary, so this is a true tie between 1.37 and 1.38 and pins the rounding to
  // 1.38.
  EXPECT_EQ(CPUCardModel::loadAverageText({1.52, 1.375}), "Load avg 1.52  1.38");
  EXPECT_EQ(CPUCardModel::loadAverageText({}), "Load avg —");

  // Hertz are divided by 10^9 and rounded to two decimals: 3.228 becomes 3.23.
  EXPECT_EQ(CPUCardModel::nominalFrequencyText(3'228'000'000ULL), "3.23 GHz");
  // A frequency of zero is treated like an absent one and gives no text at all, so the card never
  // shows "0.00 GHz".
  EXPECT_EQ(CPUCardModel::nominalFrequencyText(0), std::nullopt);
  EXPECT_EQ(CPUCardModel::nominalFrequencyText(std::nullopt), std::nullopt);
}

TEST(CPUCardModel, ContentOfAReadingAndOfThePlaceholder) {
  model::CPUStats s;
  s.model = "Test CPU";
  s.totalUsage = 0.4237;
  s.userUsage = 0.3;
  s.systemUsage = 0.1237;
  s.physicalCoreCount = 8;
  s.logicalCoreCount = 16;
  // Twelve loads against sixteen logical cores are deliberate input: the tile count must follow
  // the list of loads, while the subtitle repeats the stated core counts.
  s.perCoreUsage.assign(12, 0.5);
  s.loadAverage = {1.52, 1.38, 1.2};
  s.temperatureCelsius = 45.6;
  s.nominalFrequencyHz = 3'228'000'000ULL;
  const CPUCardContent c = CPUCardModel::content(s);
  EXPECT_EQ(c.title, "Test CPU");
  EXPECT_EQ(c.subtitle, "8 physical • 16 logical cores");
  // The gauge rounds 0.4237 to a whole percent, whereas the user and system figures keep one
  // decimal, so 0.1237 reads "12.4%".
  EXPECT_EQ(c.gaugeTitle, "42%");
  EXPECT_EQ(c.temperature, "46 °C");
  EXPECT_EQ(c.user, "30.0%");
  EXPECT_EQ(c.system, "12.4%");
  EXPECT_EQ(c.nominal, "3.23 GHz");
  EXPECT_EQ(c.loadAverage, "Load avg 1.52  1.38  1.20");
  ASSERT_EQ(c.tiles.size(), 12u);
  EXPECT_EQ(c.tiles.front().number, "1");
  EXPECT_EQ(c.tiles.back().number, "12");

  // Before the first reading each text still needs a value. The missing temperature gets words,
  // the missing frequency stays absent, and the empty load list yields no tiles.
  const CPUCardContent p = CPUCardModel::content(model::CPUStats::empty());
  EXPECT_EQ(p.title, "Detecting processor…");
  EXPECT_EQ(p.subtitle, "0 physical • 0 logical cores");
  EXPECT_EQ(p.gaugeTitle, "0%");
  EXPECT_EQ(p.temperature, "Not published");
  EXPECT_EQ(p.nominal, std::nullopt);
  EXPECT_TRUE(p.tiles.empty());
  EXPECT_EQ(p.loadAverage, "Load avg —");
}

TEST(ProcessMiniListModel, RowsPlaceholderAndSymbol) {
  // cpuPercent is already a percentage, not a fraction, and may pass 100 when a process uses
  // several cores. The expected "250.0%" shows that it is not clamped.
  const std::vector<model::ProcessStats> processes{
      {.pid = 7, .name = "render", .cpuPercent = 250, .residentMemoryBytes = 3 * GiB},
      {.pid = 9, .name = "idle", .cpuPercent = 0.04, .residentMemoryBytes = 1024}};
  const auto cpu = ProcessMiniListModel::content("Top CPU Processes", processes, ProcessMetric::cpu, newest);
  // The size is asserted first because indexing a shorter vector would be undefined behaviour;
  // ASSERT ends the test where EXPECT would go on.
  ASSERT_EQ(cpu.rows.size(), 2u);
  EXPECT_EQ(cpu.rows[0], (ProcessMiniRow{7, "render", "250.0%"}));
  // 0.04 rounds to one decimal as "0.0%"; the row stays in the list although its load looks like
  // zero.
  EXPECT_EQ(cpu.rows[1].value, "0.0%");
  EXPECT_EQ(cpu.placeholder, std::nullopt);
  EXPECT_EQ(cpu.rowSymbol, "app.dashed");

  // The same processes now show resident memory, counted in steps of 1024, so 3 * GiB reads "3 GB"
  // and 1024 bytes "1 KB".
  const auto memory = ProcessMiniListModel::content("Top Memory Processes", processes, ProcessMetric::memory, version12);
  EXPECT_EQ(memory.rows[0].value, "3 GB");
  EXPECT_EQ(memory.rows[1].value, "1 KB");

  // An empty list brings up the placeholder text, which is absent as soon as there are rows.
  // System version 11 also gets the plain "app" symbol instead of the dashed one.
  const auto none = ProcessMiniListModel::content("Top CPU Processes", {}, ProcessMetric::cpu,
                                                  platform::SystemVersion{11, 0, 0});
  EXPECT_TRUE(none.rows.empty());
  EXPECT_EQ(none.placeholder, "Waiting for process data…");
  EXPECT_EQ(none.rowSymbol, "app");
}

// --- Memory card ------------------------------------------------------------

TEST(MemoryCardModel, UsedFraction) {
  struct Case {
    std::uint64_t used;
    std::uint64_t total;
    const char* gauge;
  };
  // 12 of 16 is 0.75. A total of zero must give 0% without a division, and 12 of 8 would be 1.5,
  // so it is limited to 100%.
  for (const Case& c : {Case{12 * GiB, 16 * GiB, "75%"}, Case{12 * GiB, 0, "0%"}, Case{12 * GiB, 8 * GiB, "100%"},
                        Case{0, 8 * GiB, "0%"}}) {
    const auto content = MemoryCardModel::content(model::MemoryStats{.totalBytes = c.total, .usedBytes = c.used});
    EXPECT_EQ(content.gaugeTitle, c.gauge) << c.used << " of " << c.total;
    // The two bounds also catch a NaN, because it fails both comparisons.
    EXPECT_GE(content.gaugeValue, 0);
    EXPECT_LE(content.gaugeValue, 1);
  }
  const auto placeholder = MemoryCardModel::content(model::MemoryStats{});
  // The first line ties the subtitle to the shared byte formatter and the next pins the text
  // itself, so a change in either place shows up.
  EXPECT_EQ(placeholder.subtitle, Formatters::bytes(0) + " installed");
  EXPECT_EQ(placeholder.subtitle, "Zero KB installed");
  // The available figure comes from its own field. It is not derived as total minus used, which
  // would be 16 GB here because usedBytes is left unset.
  EXPECT_EQ(MemoryCardModel::content(model::MemoryStats{.totalBytes = 16 * GiB, .availableBytes = GiB}).available,
            "1 GB");
}

// --- Network card -----------------------------------------------------------

TEST(NetworkCardModel, SubtitleAddressesAndRates) {
  // The empty reading has neither interface nor addresses, so each text falls back to its own
  // wording. Its download rate is a true zero and reads "Zero KB/s".
  model::NetworkStats s = model::NetworkStats::empty();
  NetworkCardContent c = NetworkCardModel::content(s);
  EXPECT_EQ(c.subtitle, "No active interface");
  EXPECT_EQ(c.hostname, "Detecting host…");
  EXPECT_EQ(c.ipv4, "Not assigned");
  EXPECT_EQ(c.ipv6, "Not assigned");
  EXPECT_EQ(c.interfaces, "0");
  EXPECT_EQ(c.download, "Zero KB/s");

  s.primaryInterfaceName = "en0";
  s.primaryIPv4Address = "192.0.2.7";
  // Three default entries are enough, since the card shows only how many interfaces there are.
  s.interfaces.resize(3);
  // A negative and an infinite rate are both unusable and read "0 B/s", which differs from the
  // "Zero KB/s" of a real zero.
  s.downloadBytesPerSecond = -5;
  s.uploadBytesPerSecond = std::numeric_limits<double>::infinity();
  // The content is built anew after the changes to the reading. The IPv6 address is still unset,
  // which shows that each address falls back separately.
  c = NetworkCardModel::content(s);
  EXPECT_EQ(c.subtitle, "Active interface: en0");
  EXPECT_EQ(c.ipv4, "192.0.2.7");
  EXPECT_EQ(c.ipv6, "Not assigned");
  EXPECT_EQ(c.interfaces, "3");
  EXPECT_EQ(c.download, "0 B/s");
  EXPECT_EQ(c.upload, "0 B/s");
}

// --- GPU card ---------------------------------------------------------------

model::GPUStats gpu(std::string id, std::string name, bool unified, std::optional<double> utilization) {
  // Builds a device with only the fields these tests vary. A null utilization means that the
  // device reports none, which is different from a load of zero.
  return model::GPUStats{.id = std::move(id), .name = std::move(name), .isUnifiedMemory = unified,
                         .utilization = utilization};
}

TEST(GPUCardModel, TitleSubtitleAndEmptyState) {
  const GPUCardContent none = GPUCardModel::content({}, linuxWords);
  EXPECT_EQ(none.title, "Graphics");
  EXPECT_EQ(none.subtitle, "Waiting for graphics data");
  // The emptiness check must stop the test on failure, because the following lines dereference the
  // optional.
  ASSERT_TRUE(none.emptyState);
  EXPECT_EQ(none.emptyState->title, "No DRM Device");
  EXPECT_EQ(none.emptyState->systemImage, "display.trianglebadge.exclamationmark");
  EXPECT_EQ(none.emptyState->message, "The active graphics driver did not expose a DRM device.");
  // The wording comes from the platform words passed in, so the macOS text can be checked on any
  // platform.
  EXPECT_EQ(GPUCardModel::emptyState(model::PlatformWords::macOS()).title, "No Metal Device");

  // With a device present, the subtitle depends on whether its memory is unified, and the empty
  // state disappears.
  EXPECT_EQ(GPUCardModel::content({gpu("1", "Integrated", true, 0.5)}, linuxWords).subtitle,
            "Unified memory architecture");
  const GPUCardContent discrete = GPUCardModel::content({gpu("1", "Discrete", false, 0.5)}, linuxWords);
  EXPECT_EQ(discrete.title, "Discrete");
  EXPECT_EQ(discrete.subtitle, "Discrete graphics");
  EXPECT_FALSE(discrete.emptyState);
}

TEST(GPUCardModel, GaugeFiguresAndTheDevicesSection) {
  model::GPUStats first = gpu("a", "First", false, std::nullopt);
  first.recommendedWorkingSetBytes = 6 * GiB;
  GPUCardContent one = GPUCardModel::content({first}, linuxWords);
  // Without a utilization the title is a dash, yet the gauge still needs a number to draw and gets
  // 0.
  EXPECT_EQ(one.gaugeTitle, "—");
  EXPECT_EQ(one.gaugeValue, 0);
  EXPECT_EQ(one.temperature, "Not published");
  EXPECT_EQ(one.vramUsed, "Not published");
  EXPECT_EQ(one.vramTotal, "Not published");
  EXPECT_EQ(one.recommendedWorkingSet, "6 GB");
  // A single device is already described by the card itself, so the devices section stays empty;
  // it is filled from two devices on.
  EXPECT_TRUE(one.devices.empty());

  first.utilization = 0.4237;
  first.temperatureCelsius = 61.4;
  first.vramUsedBytes = GiB;
  first.vramTotalBytes = 8 * GiB;
  // An absent working set gives no value at all, unlike the memory and temperature figures, which
  // turn into "Not published".
  first.recommendedWorkingSetBytes.reset();
  // The gauge and the figures describe the first device in the list; the second one, which has no
  // utilization, only adds a row.
  const GPUCardContent two = GPUCardModel::content({first, gpu("b", "Second", false, std::nullopt)}, linuxWords);
  EXPECT_EQ(two.gaugeTitle, "42%");
  EXPECT_EQ(two.temperature, "61 °C");
  EXPECT_EQ(two.vramUsed, "1 GB");
  EXPECT_EQ(two.vramTotal, "8 GB");
  EXPECT_EQ(two.recommendedWorkingSet, std::nullopt);
  ASSERT_EQ(two.devices.size(), 2u);
  // The rows list the first device too and keep one decimal, so 0.4237 is "42.4%" here and "42%"
  // in the gauge.
  EXPECT_EQ(two.devices[0], (GPUDeviceRow{"a", "First", "42.4%"}));
  EXPECT_EQ(two.devices[1], (GPUDeviceRow{"b", "Second", "—"}));
}

// --- Storage card -----------------------------------------------------------

std::vector<model::VolumeStats> volumes(int n) {
  // Makes n volumes with 40 of 100 GiB free. Only the first is internal, so a single volume
  // exercises the internal look.
  std::vector<model::VolumeStats> v;
  for (int i = 0; i < n; ++i) {
    v.push_back(model::VolumeStats{.name = "Volume " + std::to_string(i), .path = "/mnt/v" + std::to_string(i),
                                   .totalBytes = 100 * GiB, .availableBytes = 40 * GiB, .isInternal = i == 0});
  }
  return v;
}

TEST(StorageCardModel, SubtitleRowsAndDividers) {
  struct Case {
    int volumes;
    const char* subtitle;
    std::size_t rows;
    std::size_t dividers;
  };
  // The subtitle counts all volumes but at most seven rows are shown, so nine volumes still give 7
  // rows. Dividers stand only between rows, hence one fewer than the rows and none for a single
  // row.
  for (const Case& c : {Case{0, "0 mounted volumes", 0, 0}, Case{1, "1 mounted volume", 1, 0},
                        Case{2, "2 mounted volumes", 2, 1}, Case{7, "7 mounted volumes", 7, 6},
                        Case{9, "9 mounted volumes", 7, 6}}) {
    const StorageCardContent content = StorageCardModel::content(volumes(c.volumes), linuxWords, newest);
    EXPECT_EQ(content.subtitle, c.subtitle);
    EXPECT_EQ(content.rows.size(), c.rows) << c.volumes;
    const auto dividers = std::count_if(content.rows.begin(), content.rows.end(),
                                        [](const VolumeRow& r) { return r.dividerAfter; });
    // count_if returns a signed type, and the cast avoids comparing signed with unsigned.
    EXPECT_EQ(static_cast<std::size_t>(dividers), c.dividers) << c.volumes;
    // Calling back() on an empty vector is undefined behaviour, so the case with zero volumes
    // skips this check.
    if (!content.rows.empty()) {
      EXPECT_FALSE(content.rows.back().dividerAfter);
    }
    EXPECT_EQ(content.emptyState.has_value(), c.volumes == 0);
  }
}

TEST(StorageCardModel, FillThresholdAndSpace) {
  struct Case {
    std::uint64_t total;
    std::uint64_t available;
    const char* percent;
    Color bar;
    const char* used;
  };
  // The bar turns red only above 90%: 95 of 100 is red, exactly 90 stays blue. A total of zero
  // must not be divided by, and with 20 available out of 10 the unsigned difference would wrap to
  // a huge number, so the used space is held at zero.
  for (const Case& c : {Case{100 * GiB, 5 * GiB, "95%", VitalsTheme::red, "95 GB used"},
                        Case{100 * GiB, 10 * GiB, "90%", VitalsTheme::blue, "90 GB used"},
                        Case{0, 0, "0%", VitalsTheme::blue, "Zero KB used"},
                        Case{10 * GiB, 20 * GiB, "0%", VitalsTheme::blue, "Zero KB used"}}) {
    const auto rows = StorageCardModel::content(
                          {model::VolumeStats{.name = "Data", .path = "/data", .totalBytes = c.total,
                                              .availableBytes = c.available}},
                          linuxWords, newest)
                          .rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].percent, c.percent);
    EXPECT_EQ(rows[0].barColor, c.bar) << c.percent;
    EXPECT_EQ(rows[0].usedText, c.used);
    // isInternal is not set in this volume, and the expected look is that of an external drive.
    EXPECT_EQ(rows[0].symbol, "externaldrive");
    EXPECT_EQ(rows[0].symbolColor, VitalsTheme::green);
  }
  // A value just over the limit confirms that the comparison is strict.
  EXPECT_EQ(StorageCardModel::barColor(0.9000001), VitalsTheme::red);
  EXPECT_EQ(StorageCardModel::content(volumes(1), linuxWords, newest).rows[0].freeText, "40 GB free");
  // Volume 0 of the helper is internal and therefore blue, in contrast to the green external one
  // above.
  EXPECT_EQ(StorageCardModel::content(volumes(1), linuxWords, newest).rows[0].symbolColor, VitalsTheme::blue);
}

TEST(StorageCardModel, EmptyStateNamesThePlatform) {
  const auto e = StorageCardModel::emptyState(linuxWords, newest);
  EXPECT_EQ(e.title, "No Volumes");
  EXPECT_EQ(e.systemImage, "externaldrive.badge.questionmark");
  EXPECT_EQ(e.message, "No browsable mounted volume was returned by Linux.");
  // Version 12 gets the symbol without its badge, and the last word of the message changes with
  // the platform words.
  EXPECT_EQ(StorageCardModel::emptyState(model::PlatformWords::macOS(), version12).systemImage, "externaldrive");
  EXPECT_EQ(StorageCardModel::emptyState(model::PlatformWords::macOS(), version12).message,
            "No browsable mounted volume was returned by macOS.");
}

// --- System card ------------------------------------------------------------

TEST(SystemCardModel, ThermalColours) {
  // Serious and Critical share red. The state is matched by its exact spelling, so "nominal" in
  // lower case falls to the secondary colour just like an unknown state.
  EXPECT_EQ(SystemCardModel::thermalColor("Nominal"), Paint::of(VitalsTheme::green));
  EXPECT_EQ(SystemCardModel::thermalColor("Fair"), Paint::of(VitalsTheme::orange));
  EXPECT_EQ(SystemCardModel::thermalColor("Serious"), Paint::of(VitalsTheme::red));
  EXPECT_EQ(SystemCardModel::thermalColor("Critical"), Paint::of(VitalsTheme::red));
  EXPECT_EQ(SystemCardModel::thermalColor("Unknown"), Paint::secondary());
  EXPECT_EQ(SystemCardModel::thermalColor("nominal"), Paint::secondary());
}

TEST(SystemCardModel, BatteryThresholdsTimeAndSymbol) {
  struct Case {
    double charge;
    Color bar;
  };
  // The lower bounds belong to the better band: red lies below 0.2, orange runs from 0.2 to just
  // under 0.4, and green starts at 0.4. A NaN fails each "less than" test and so ends up green.
  for (const Case& c : {Case{0.19, VitalsTheme::red}, Case{0.2, VitalsTheme::orange},
                        Case{0.39, VitalsTheme::orange}, Case{0.4, VitalsTheme::green},
                        Case{nan, VitalsTheme::green}}) {
    EXPECT_EQ(SystemCardModel::batteryBarColor(c.charge), c.bar) << c.charge;
  }
  // Minutes are split by 60, so 125 is 2h 5m. The hours are shown even when they are zero, and the
  // minutes are not padded.
  EXPECT_EQ(SystemCardModel::timeRemainingText(59), "0h 59m");
  EXPECT_EQ(SystemCardModel::timeRemainingText(60), "1h 0m");
  EXPECT_EQ(SystemCardModel::timeRemainingText(125), "2h 5m");
  // Charging adds the bolt, and the version decides between the "100percent" and the "100"
  // spelling, so all four combinations are checked.
  EXPECT_EQ(SystemCardModel::batterySymbol(true, newest), "battery.100percent.bolt");
  EXPECT_EQ(SystemCardModel::batterySymbol(false, newest), "battery.100percent");
  EXPECT_EQ(SystemCardModel::batterySymbol(true, version12), "battery.100.bolt");
  EXPECT_EQ(SystemCardModel::batterySymbol(false, version12), "battery.100");
}

TEST(SystemCardModel, RowsOfThePlaceholderAndOfAReading) {
  const auto placeholder =
      SystemCardModel::content(model::SystemInfoStats::placeholder(linuxWords), std::nullopt, linuxWords, newest);
  EXPECT_EQ(placeholder.title, "Detecting host…");
  EXPECT_EQ(placeholder.subtitle, "Detecting hardware…");
  // Vectors compare element by element, so this fixes the order of the rows as well as their
  // texts. The third member is the optional coloured dot, and rows without one hold nullopt.
  const std::vector<SystemRow> expected{
      {"Operating System", "Detecting Linux…", Paint::of(VitalsTheme::blue)},
      {"Kernel Build", "Unknown", std::nullopt},
      {"Architecture", "", std::nullopt},
      {"Uptime", "0m", Paint::of(VitalsTheme::green)},
      {"Thermal State", "Unknown", Paint::secondary()},
      {"Low Power Mode", "Disabled", std::nullopt},
  };
  EXPECT_EQ(placeholder.rows, expected);
  EXPECT_FALSE(placeholder.battery);

  // The uptime is 86400 + 3600 + 60 + 1 seconds; the odd second is dropped and the text reads "1d
  // 1h 1m".
  model::SystemInfoStats s{.hostName = "box", .hardwareModel = "Board", .operatingSystem = "Example Linux",
                           .kernelVersion = "6.1.0", .architecture = "arm64", .isRunningUnderRosetta = true,
                           .uptimeSeconds = 90061, .thermalState = "Serious", .lowPowerModeEnabled = true};
  const model::PowerStats power{.name = "Battery", .chargeFraction = 0.83, .isCharging = true,
                                .isConnectedToAC = true, .timeRemainingMinutes = 125};
  const auto c = SystemCardModel::content(s, power, model::PlatformWords::macOS(), newest);
  // The same reading is labelled "Rosetta" or "emulation" depending on the platform words; the
  // flag only decides whether a suffix is added.
  EXPECT_EQ(c.rows[2].value, "arm64 • Rosetta");
  EXPECT_EQ(SystemCardModel::content(s, power, linuxWords, newest).rows[2].value, "arm64 • emulation");
  EXPECT_EQ(c.rows[3].value, "1d 1h 1m");
  // The thermal row's dot takes its colour from thermalColor, here red for "Serious".
  EXPECT_EQ(c.rows[4].dot, Paint::of(VitalsTheme::red));
  EXPECT_EQ(c.rows[5].value, "Enabled");
  // The battery section exists only when power data was passed in, and it must be present before
  // the lines below may dereference it.
  ASSERT_TRUE(c.battery);
  EXPECT_EQ(c.battery->percent, "83%");
  EXPECT_EQ(c.battery->symbol, "battery.100percent.bolt");
  EXPECT_EQ(c.battery->source, "AC connected");
  EXPECT_EQ(c.battery->timeText, "2h 5m");
  EXPECT_EQ(c.battery->barColor, VitalsTheme::green);

  model::PowerStats discharging = power;
  // Only the connection and the remaining time change here. The source text follows the connection
  // flag, and an absent time gives no text instead of "0h 0m".
  discharging.isConnectedToAC = false;
  discharging.timeRemainingMinutes.reset();
  const auto d = SystemCardModel::content(s, discharging, linuxWords, newest);
  EXPECT_EQ(d.battery->source, "On battery");
  EXPECT_EQ(d.battery->timeText, std::nullopt);
}

}  // namespace
}  // namespace hv::ui::viewmodel
