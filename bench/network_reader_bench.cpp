// One NetworkReader.read() with 50 interfaces: over a sysfs tree of 50
// interfaces read by the Linux sources (the 64-bit table, the routes) with a
// scripted address list, over scripted services only (the reader's own
// cost), and on this machine.

#include <benchmark/benchmark.h>

#include "app/linux_readers.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_dynamic_store.h"
#include "platform/linux/linux_interface_statistics.h"
#include "tests/doubles/network_services.h"
#include "tests/doubles/temporary_tree.h"

namespace {

using namespace hv;

constexpr int interfaceCount = 50;

std::string nameOf(int i) { return "eth" + std::to_string(i); }

// 50 interfaces, each with a link entry, an IPv4 and a link-local IPv6
// address, as the address list presents them.
void describeAddresses(testing::FakeInterfaceAddressList& list) {
  for (int i = 0; i < interfaceCount; ++i) {
    list.entries.push_back(testing::linkEntry(nameOf(i)));
    list.entries.push_back(testing::ipv4Entry(nameOf(i), "10.1." + std::to_string(i) + ".2"));
    list.entries.push_back(testing::ipv6Entry(nameOf(i), "fe80::" + std::to_string(i + 1)));
  }
}

// Reads once a second of uptime (so every read measures a rate).
void measureReads(benchmark::State& state, providers::NetworkReader& reader) {
  double uptime = 100;
  reader.read(true, uptime);
  std::size_t shown = 0;
  for (auto _ : state) {
    uptime += 1;
    auto stats = reader.read(true, uptime);
    shown = stats ? stats->interfaces.size() : 0;
    benchmark::DoNotOptimize(stats);
  }
  state.counters["interfaces"] = static_cast<double>(shown);
}

void BM_NetworkReaderReadSysfsTree(benchmark::State& state) {
  testing::TemporaryTree tree;
  for (int i = 0; i < interfaceCount; ++i) {
    const std::string dir = "/sys/class/net/" + nameOf(i) + "/";
    tree.write(dir + "ifindex", std::to_string(i + 2) + "\n");
    tree.write(dir + "statistics/rx_bytes", std::to_string(1'000'000 * (i + 1)) + "\n");
    tree.write(dir + "statistics/tx_bytes", std::to_string(500'000 * (i + 1)) + "\n");
  }
  tree.write("/proc/net/route",
             "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
             "eth7\t00000000\t0101010A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n");
  testing::FakeNetwork fakes;
  describeAddresses(*fakes.addresses);
  const platform::linux::FileRoot root(tree.root());
  providers::NetworkReader reader({std::make_shared<platform::linux::LinuxInterfaceStatistics>(root),
                                   fakes.addresses, fakes.numericNames,
                                   std::make_shared<platform::linux::LinuxDynamicStore>(root), fakes.processInformation});
  measureReads(state, reader);
}

void BM_NetworkReaderReadScripted(benchmark::State& state) {
  testing::FakeNetwork fakes;
  for (int i = 0; i < interfaceCount; ++i) fakes.statistics->set(i + 2, nameOf(i), 1000 * i, 500 * i);
  describeAddresses(*fakes.addresses);
  fakes.dynamicStore->setPrimary("IPv4", "eth7");
  providers::NetworkReader reader(fakes.services());
  measureReads(state, reader);
}

void BM_NetworkReaderReadThisMachine(benchmark::State& state) {
  platform::linux::LinuxClock clock;
  providers::NetworkReader reader(app::linuxNetworkServices(platform::linux::FileRoot()));
  reader.read(true, clock.uptime());
  for (auto _ : state) benchmark::DoNotOptimize(reader.read(true, clock.uptime()));
}

BENCHMARK(BM_NetworkReaderReadSysfsTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetworkReaderReadScripted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NetworkReaderReadThisMachine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
