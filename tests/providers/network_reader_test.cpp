/*
 * Runs the network reader against scripted services and checks rates, interface choice, address
 * choice, caching and the handling of the 64-bit counter table. Uptime is passed into each read,
 * so rates are exact and no test waits. A first read stores baselines and is absent when there is
 * an interface to measure; a test therefore reads, changes the counters in the fake, reads again
 * and divides the difference by the elapsed seconds. The parser tests call static methods
 * directly, and the last ones follow the buffer through the sizes the fake records.
 */
#include "providers/network_reader.h"

#include <gtest/gtest.h>

#include "tests/doubles/network_services.h"

namespace hv::providers {
namespace {

using testing::FakeAddress;
using testing::FakeNetwork;
using testing::ipv4Entry;
using testing::ipv6Entry;
using testing::linkEntry;
using testing::upRunning;
namespace net = platform::network;
constexpr int noMemory = platform::kernel_parameter_result::noMemory;

// Each test gets its own instance, so baselines, cached names and the route buffer never carry
// over from one test to the next.
class NetworkReaderTest : public ::testing::Test {
 protected:
  // en0 (index 1) with an address and 64-bit counters; the primary.
  void SetUp() override {
    fake.statistics->set(1, "en0", 1000, 500);
    fake.addresses->entries = {linkEntry("en0"), ipv4Entry("en0", "192.168.1.20")};
    fake.dynamicStore->setPrimary("IPv4", "en0");
  }
  std::optional<model::NetworkStats> read(double uptime, bool pointToPoint = true) {
    return reader.read(pointToPoint, uptime);
  }
  // Returns a pointer into stats.interfaces, or null when the name is not listed; it dangles once
  // stats is assigned again.
  const model::NetworkInterfaceStats* find(const model::NetworkStats& stats, const std::string& name) {
    for (const auto& entry : stats.interfaces)
      if (entry.name == name) return &entry;
    return nullptr;
  }

  // Must stay above reader: members are built in this order, and reader's initializer calls
  // fake.services().
  FakeNetwork fake;
  NetworkReader reader{fake.services()};
};

TEST_F(NetworkReaderTest, FirstReadStoresBaselinesSecondGivesRatesFromTheSummaryInterface) {
  EXPECT_FALSE(read(100.0));
  // 4000 bytes received and 1000 sent over 2 s give 2000 and 500 bytes per second.
  fake.statistics->set(1, "en0", 1000 + 4000, 500 + 1000);
  auto stats = read(102.0);
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->hostname, "studio.local");
  EXPECT_EQ(stats->primaryInterfaceName, "en0");
  EXPECT_EQ(stats->primaryIPv4Address, "192.168.1.20");
  EXPECT_FALSE(stats->primaryIPv6Address);
  EXPECT_DOUBLE_EQ(stats->downloadBytesPerSecond, 2000.0);
  EXPECT_DOUBLE_EQ(stats->uploadBytesPerSecond, 500.0);
  ASSERT_EQ(stats->interfaces.size(), 1u);
  EXPECT_EQ(stats->interfaces[0].receivedBytes, 5000u);
  EXPECT_EQ(stats->interfaces[0].sentBytes, 1500u);
  EXPECT_EQ(fake.addresses->outstanding, 0) << "the address list is released after each walk";
}

TEST_F(NetworkReaderTest, MachineRateIsTheSummaryInterfacesNotASum) {
  fake.statistics->set(2, "en1", 0, 0);
  fake.addresses->entries.push_back(linkEntry("en1"));
  read(10.0);
  fake.statistics->set(1, "en0", 1000 + 100, 500);
  fake.statistics->set(2, "en1", 1'000'000, 0);
  auto stats = read(11.0);
  ASSERT_TRUE(stats);
  EXPECT_DOUBLE_EQ(stats->downloadBytesPerSecond, 100.0);
  EXPECT_EQ(stats->interfaces[0].name, "en0") << "the primary comes first whatever its rate";
}

TEST_F(NetworkReaderTest, CounterBelowBaselineGivesZeroAndLeavesTheInterfaceUnmeasured) {
  read(10.0);
  // Sending advanced from 500 to 900, yet one counter going back is enough to leave en0 unmeasured
  // for this read.
  fake.statistics->set(1, "en0", 10, 900);  // receive counter reset
  EXPECT_FALSE(read(11.0)) << "the summary interface was not measured";
  fake.statistics->set(1, "en0", 110, 1000);
  auto stats = read(12.0);
  ASSERT_TRUE(stats) << "the lower counters became the new baseline";
  EXPECT_DOUBLE_EQ(stats->downloadBytesPerSecond, 100.0);
}

TEST_F(NetworkReaderTest, EachDirectionDropsToZeroOnItsOwnWhenItsCounterGoesBack) {
  fake.statistics->set(2, "en5", 1000, 1000);
  fake.addresses->entries.push_back(linkEntry("en5"));
  read(10.0);
  fake.statistics->set(1, "en0", 1100, 600);
  // en5 is not the summary interface, so the read still answers while one of its directions is 0;
  // sending gives 1300 - 1000 = 300.
  fake.statistics->set(2, "en5", 500, 1300);  // receive went back, send advanced
  auto stats = read(11.0);
  ASSERT_TRUE(stats);
  const auto* en5 = find(*stats, "en5");
  ASSERT_NE(en5, nullptr);
  EXPECT_EQ(en5->downloadBytesPerSecond, 0.0);
  EXPECT_DOUBLE_EQ(en5->uploadBytesPerSecond, 300.0);
  fake.statistics->set(1, "en0", 1200, 700);
  fake.statistics->set(2, "en5", 600, 1000);  // send went back
  stats = read(12.0);
  // The assignment to stats replaced the vector that en5 pointed into, so it is looked up again.
  // Receiving now counts from 500: 600 - 500 = 100.
  en5 = find(*stats, "en5");
  EXPECT_DOUBLE_EQ(en5->downloadBytesPerSecond, 100.0);
  EXPECT_EQ(en5->uploadBytesPerSecond, 0.0);
}

TEST_F(NetworkReaderTest, NoElapsedTimeMeansNoMeasuredRate) {
  read(10.0);
  fake.statistics->set(1, "en0", 2000, 600);
  // The counters advanced, so only the missing time can make this absent; dividing by 0 s would
  // give an infinite rate.
  EXPECT_FALSE(read(10.0));
  EXPECT_FALSE(read(9.0)) << "uptime going back is no elapsed time either";
}

TEST_F(NetworkReaderTest, InterfaceMissingFromThe64BitTableUses32BitLinkCountersAndAChangeOfWidthGivesZero) {
  fake.statistics->table.clear();
  fake.statistics->set(9, "gif0", 0, 0);  // the table exists but lacks en0
  fake.addresses->entries = {linkEntry("en0", upRunning, std::pair{1000u, 500u}),
                             ipv4Entry("en0", "10.0.0.2")};
  read(10.0);
  fake.addresses->entries[0].linkCounters = {1400, 700};
  auto stats = read(12.0);
  ASSERT_TRUE(stats);
  EXPECT_DOUBLE_EQ(stats->downloadBytesPerSecond, 200.0);
  EXPECT_EQ(stats->interfaces[0].receivedBytes, 1400u);

  // The 64-bit table now lists it: no delta across the change of width.
  fake.statistics->set(1, "en0", 5'000'000'000ull, 800);
  EXPECT_FALSE(read(13.0));
  fake.statistics->set(1, "en0", 5'000'000'100ull, 900);
  stats = read(14.0);
  ASSERT_TRUE(stats);
  EXPECT_DOUBLE_EQ(stats->downloadBytesPerSecond, 100.0);
  EXPECT_EQ(stats->interfaces[0].receivedBytes, 5'000'000'100ull);
}

TEST_F(NetworkReaderTest, LoopbackDownAndNotRunningInterfacesNeverAppear) {
  fake.statistics->set(2, "lo0", 9, 9);
  fake.statistics->set(3, "en3", 9, 9);
  fake.statistics->set(4, "en4", 9, 9);
  fake.addresses->entries.push_back(linkEntry("lo0", upRunning | net::interfaceFlagLoopback));
  fake.addresses->entries.push_back(ipv4Entry("lo0", "127.0.0.1", upRunning | net::interfaceFlagLoopback));
  // en3 is up but not running and en4 is running but not up; both flags are needed. Counters are
  // set for each, so a missing counter can't be why they are left out.
  fake.addresses->entries.push_back(linkEntry("en3", net::interfaceFlagUp));
  fake.addresses->entries.push_back(linkEntry("en4", net::interfaceFlagRunning));
  fake.addresses->entries.push_back(FakeAddress{std::nullopt, upRunning, FakeAddress::Kind::link});
  // en0's counters stay the same between the reads; no traffic still counts as measured, so the
  // second read answers.
  read(1.0);
  auto stats = read(2.0);
  ASSERT_TRUE(stats);
  ASSERT_EQ(stats->interfaces.size(), 1u);
  EXPECT_EQ(stats->interfaces[0].name, "en0");
}

TEST_F(NetworkReaderTest, NoInterfaceShownGivesARecordWithTheHostNameOnly) {
  fake.addresses->entries = {linkEntry("lo0", upRunning | net::interfaceFlagLoopback)};
  for (double t : {1.0, 2.0}) {
    auto stats = read(t);
    ASSERT_TRUE(stats) << "nothing to measure, so even the first read answers";
    EXPECT_EQ(stats->hostname, "studio.local");
    EXPECT_FALSE(stats->primaryInterfaceName);
    EXPECT_FALSE(stats->primaryIPv4Address);
    EXPECT_EQ(stats->downloadBytesPerSecond, 0.0);
    EXPECT_TRUE(stats->interfaces.empty());
  }
}

TEST_F(NetworkReaderTest, PointToPointInterfacesAreHiddenWhenAskedButKeepTheirBaselines) {
  fake.statistics->set(5, "utun0", 100, 100);
  // Placed first in the list, with the primary set to it below, so that only the point-to-point
  // filter can make en0 the summary.
  fake.addresses->entries.insert(fake.addresses->entries.begin(),
                                 {linkEntry("utun0", upRunning | net::interfaceFlagPointToPoint),
                                  ipv4Entry("utun0", "10.8.0.2", upRunning | net::interfaceFlagPointToPoint)});
  fake.dynamicStore->setPrimary("IPv4", "utun0");
  read(1.0, false);
  fake.statistics->set(5, "utun0", 300, 100);
  fake.statistics->set(1, "en0", 1100, 500);
  auto hidden = read(2.0, false);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->primaryInterfaceName, "en0") << "the first remaining interface is the summary";
  EXPECT_EQ(hidden->interfaces.size(), 1u);
  EXPECT_DOUBLE_EQ(hidden->downloadBytesPerSecond, 100.0);

  // utun0 gains 200 bytes in each second, so it shows 200 at once. Without a kept baseline the
  // summary interface would be unmeasured and the read absent.
  fake.statistics->set(5, "utun0", 500, 100);
  auto shown = read(3.0, true);
  ASSERT_TRUE(shown) << "utun0's baseline was kept while it was hidden";
  EXPECT_EQ(shown->primaryInterfaceName, "utun0");
  EXPECT_TRUE(shown->interfaces[0].isPointToPoint);
  EXPECT_DOUBLE_EQ(shown->downloadBytesPerSecond, 200.0);
}

TEST_F(NetworkReaderTest, AddressChoicePrefersTheFirstNonLinkLocalAddress) {
  struct Case {
    std::vector<FakeAddress> addresses;
    std::optional<std::string> ipv4, ipv6;
  } cases[] = {
      {{ipv4Entry("en0", "169.254.3.4"), ipv4Entry("en0", "192.168.1.5"), ipv4Entry("en0", "192.168.1.6")},
       "192.168.1.5", std::nullopt},
      {{ipv4Entry("en0", "192.168.1.5"), ipv4Entry("en0", "169.254.3.4")}, "192.168.1.5", std::nullopt},
      {{ipv4Entry("en0", "169.254.3.4"), ipv4Entry("en0", "169.254.9.9")}, "169.254.3.4", std::nullopt},
      {{ipv6Entry("en0", "fe80::1"), ipv6Entry("en0", "fe80::2")}, std::nullopt, "fe80::1"},
      {{ipv6Entry("en0", "fe80::1"), ipv6Entry("en0", "2001:db8::7"), ipv4Entry("en0", "10.1.1.1")},
       "10.1.1.1", "2001:db8::7"},
      {{ipv6Entry("en0", "fd00::2"), ipv6Entry("en0", "fe80::2")}, std::nullopt, "fd00::2"},
  };
  for (const auto& c : cases) {
    // A fresh network and reader for each case, so the first read is a baseline read and the
    // unchanged counters let the second one answer.
    FakeNetwork local;
    local.statistics->set(1, "en0", 0, 0);
    local.addresses->entries = {linkEntry("en0")};
    local.addresses->entries.insert(local.addresses->entries.end(), c.addresses.begin(), c.addresses.end());
    NetworkReader r(local.services());
    r.read(true, 1.0);
    auto stats = r.read(true, 2.0);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->interfaces[0].ipv4Address, c.ipv4);
    EXPECT_EQ(stats->interfaces[0].ipv6Address, c.ipv6);
  }
}

TEST_F(NetworkReaderTest, AFailedNumericLookupLeavesThatAddressOut) {
  fake.numericNames->failing = {"192.168.1.20"};
  fake.addresses->entries.push_back(ipv4Entry("en0", "10.0.0.9"));
  read(1.0);
  auto stats = read(2.0);
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->primaryIPv4Address, "10.0.0.9");
}

TEST(NetworkReaderLinkLocal, Tests) {
  testing::FakeNumericNameService names;
  EXPECT_TRUE(NetworkReader::isLinkLocalIPv4(names, "169.254.0.1"));
  EXPECT_FALSE(NetworkReader::isLinkLocalIPv4(names, "169.253.0.1"));
  EXPECT_FALSE(NetworkReader::isLinkLocalIPv4(names, "not an address"));
  // The IPv6 test takes only the text. fe80::/10 fixes ten bits, so the first group may run from
  // fe80 to febf; febf passes and fec0, one step further, does not. Letter case and a zone suffix
  // such as %en0 make no difference.
  for (const char* text : {"fe80::1", "fe80::1%en0", "FE80::1", "febf::1", "fe8a:1::"})
    EXPECT_TRUE(NetworkReader::isLinkLocalIPv6(text)) << text;
  // A first group has to end in a colon and hold a hexadecimal number in range, so plain fe80, an
  // empty group, zz and the five-digit 1fe80 are rejected.
  for (const char* text : {"fec0::1", "fe00::1", "::1", ":", "fe80", "", "2001:db8::1", "1fe80::1", "zz::1"})
    EXPECT_FALSE(NetworkReader::isLinkLocalIPv6(text)) << text;
}

TEST_F(NetworkReaderTest, OrderIsPrimaryThenAddressedThenBusierThenNaturalName) {
  // The fixture put en0 at index 1; here an index is the position in names plus one, so en0 is 5,
  // awdl0 is 4 and en7 is 6, which the later calls rely on.
  fake.statistics->table.clear();
  const char* names[] = {"en10", "en2", "bridge0", "awdl0", "en0", "en7"};
  for (unsigned i = 0; i < 6; ++i) fake.statistics->set(i + 1, names[i], 0, 0);
  fake.addresses->entries = {linkEntry("en10"), linkEntry("en2"),   linkEntry("bridge0"),
                             linkEntry("awdl0"), linkEntry("en0"),  linkEntry("en7"),
                             ipv4Entry("en7", "10.0.0.7"), ipv6Entry("en0", "fe80::1")};
  fake.dynamicStore->setPrimary("IPv4", "en0");
  read(1.0);
  fake.statistics->set(4, "awdl0", 0, 50);  // busiest of the address-less ones
  // en7 moves 10 bytes against awdl0's 50 but has an address, and an address counts before
  // traffic. The three idle ones sort by name with numbers compared as numbers, so en2 comes
  // before en10.
  fake.statistics->set(6, "en7", 10, 0);
  auto stats = read(2.0);
  ASSERT_TRUE(stats);
  std::vector<std::string> order;
  for (const auto& entry : stats->interfaces) order.push_back(entry.name);
  EXPECT_EQ(order, (std::vector<std::string>{"en0", "en7", "awdl0", "bridge0", "en2", "en10"}));
}

TEST_F(NetworkReaderTest, PrimaryInterfaceComesFromIPv4ThenIPv6AndIsLookedUpEveryFiveSeconds) {
  fake.dynamicStore->values.clear();
  fake.dynamicStore->values["State:/Network/Global/IPv4"] = platform::PropertyDictionary{{"PrimaryInterface", std::int64_t{3}}};
  fake.dynamicStore->setPrimary("IPv6", "en0");
  fake.statistics->set(2, "en1", 0, 0);
  // en1 goes to the front, so en0 as the primary can only come from the IPv6 key and not from list
  // order.
  fake.addresses->entries.insert(fake.addresses->entries.begin(), {linkEntry("en1"), ipv4Entry("en1", "10.9.9.9")});
  read(100.0);
  EXPECT_EQ(fake.dynamicStore->lookups, 2) << "IPv4 had no text, so IPv6 was asked";
  fake.statistics->set(1, "en0", 1100, 500);
  auto stats = read(101.0);
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->primaryInterfaceName, "en0");
  EXPECT_EQ(fake.dynamicStore->lookups, 2) << "cached for 5 s";

  fake.dynamicStore->setPrimary("IPv4", "en1");
  // 4.9 s after the lookup at 100.0 the cached en0 still stands; at 105.0 the full 5 s have
  // passed. IPv4 then answers with text, so a single lookup is enough.
  read(104.9);
  EXPECT_EQ(fake.dynamicStore->lookups, 2);
  fake.statistics->set(2, "en1", 100, 0);
  stats = read(105.0);
  EXPECT_EQ(fake.dynamicStore->lookups, 3);
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->primaryInterfaceName, "en1");

  fake.dynamicStore->values.clear();
  fake.dynamicStore->values["State:/Network/Global/IPv4"] = platform::PropertyDictionary{{"PrimaryInterface", std::string()}};
  fake.statistics->set(2, "en1", 400, 0);
  stats = read(111.0);
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->primaryInterfaceName, "en1") << "no primary known: the first of the order (both have addresses, en1 is busier)";
}

TEST_F(NetworkReaderTest, HostNameIsLookedUpAtMostEverySixtySeconds) {
  double t = 1000;
  read(t);
  for (int i = 0; i < 10; ++i) {
    t += 5;
    fake.statistics->set(1, "en0", 1000 + 100 * static_cast<std::uint64_t>(i + 1), 500);
    ASSERT_TRUE(read(t));
  }
  EXPECT_EQ(fake.processInformation->hostNameCalls, 1);
  fake.processInformation->host = "renamed";
  fake.statistics->set(1, "en0", 9000, 500);
  // 1065 is 65 s after the first lookup, so the name is asked for again.
  auto stats = read(1005 + 60);
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->hostname, "renamed");
  EXPECT_EQ(fake.processInformation->hostNameCalls, 2);
}

TEST_F(NetworkReaderTest, AnInterfaceThatGoesAwayLosesItsBaseline) {
  read(1.0);
  auto entries = fake.addresses->entries;
  fake.addresses->entries.clear();
  // The list needs an entry that is not shown: an empty one counts as a failed read, which would
  // keep en0's baseline.
  fake.addresses->entries.push_back(linkEntry("lo0", upRunning | net::interfaceFlagLoopback));
  auto none = read(2.0);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->interfaces.empty());
  fake.addresses->entries = entries;
  fake.statistics->set(1, "en0", 2000, 600);
  EXPECT_FALSE(read(3.0)) << "back without a baseline";
  fake.statistics->set(1, "en0", 2100, 600);
  EXPECT_TRUE(read(4.0));
}

TEST_F(NetworkReaderTest, ResetBaselinesMakesTheNextReadABaselineRead) {
  read(1.0);
  reader.resetBaselines();
  // en0 had a baseline of 1000 from uptime 1, so without the reset the next read would give 1000
  // bytes per second.
  fake.statistics->set(1, "en0", 2000, 600);
  EXPECT_FALSE(read(2.0));
  fake.statistics->set(1, "en0", 2100, 600);
  EXPECT_TRUE(read(3.0));
}

TEST_F(NetworkReaderTest, AnUnreadableAddressListOrTableGivesAbsentAndKeepsBaselines) {
  read(1.0);
  fake.addresses->fail = true;
  EXPECT_FALSE(read(2.0));
  fake.addresses->fail = false;
  fake.addresses->entries.clear();
  EXPECT_FALSE(read(2.5)) << "an empty address list is a failure";
  fake.addresses->entries = {linkEntry("en0")};
  fake.statistics->failProbe = true;
  EXPECT_FALSE(read(3.0));
  fake.statistics->failProbe = false;
  // 300 bytes since uptime 1 over 3 s give 100. Had a failed read moved the baseline's time, the
  // rate would differ.
  fake.statistics->set(1, "en0", 1300, 500);
  auto stats = read(4.0);
  ASSERT_TRUE(stats) << "the failed reads touched no baseline";
  EXPECT_DOUBLE_EQ(stats->downloadBytesPerSecond, 100.0);
}

// ---- The 64-bit table: probing, growth, parse rules, trimming ---------------

TEST_F(NetworkReaderTest, ProbedSizesOutsideTheBoundsFail) {
  for (std::size_t size : {std::size_t{0}, NetworkReader::maximumRouteBufferSize + 1}) {
    fake.statistics->probeSize = size;
    EXPECT_FALSE(read(1.0)) << size;
  }
  // The upper bound itself is allowed. This is a baseline read and absent anyway, so the recorded
  // buffer size is what shows that the table was read.
  fake.statistics->probeSize = NetworkReader::maximumRouteBufferSize;
  read(1.0);
  EXPECT_EQ(fake.statistics->readBufferSizes.back(), NetworkReader::maximumRouteBufferSize);
}

TEST_F(NetworkReaderTest, ValueThatGrowsIsReadAgainWithALargerBufferAtMostThreeTimes) {
  const std::size_t streamSize = fake.statistics->stream().size();  // 160
  // The reads find 1160, 2160 and 3160 bytes against buffers of 160, 1160 and 2320, so the third
  // fails too and the reader gives up.
  fake.statistics->growthAfterProbe = 1000;
  EXPECT_FALSE(read(1.0));
  // Buffer of the probe (160), then max(2 x 160, 160 + 1000), then
  // max(2 x 1160, 160 + 2000); every probe grows the value again.
  EXPECT_EQ(fake.statistics->readBufferSizes,
            (std::vector<std::size_t>{streamSize, streamSize + 1000, 2 * (streamSize + 1000)}));

  FakeNetwork other;
  other.statistics->set(1, "en0", 1, 1);
  other.addresses->entries = {linkEntry("en0")};
  // Two scripted failures with a value that stays at 160 bytes: the buffer doubles twice and the
  // third read succeeds.
  other.statistics->readErrors = {noMemory, noMemory};
  NetworkReader r(other.services());
  EXPECT_FALSE(r.read(true, 1.0)) << "a baseline read, but the table was read";
  EXPECT_EQ(other.statistics->readBufferSizes, (std::vector<std::size_t>{160, 320, 640}));
  other.statistics->readErrors = {5};
  EXPECT_FALSE(r.read(true, 2.0));
  EXPECT_EQ(other.statistics->readBufferSizes.size(), 4u) << "another error is not retried";
}

TEST_F(NetworkReaderTest, GrowthThatCannotEnlargeTheBufferFails) {
  fake.statistics->probeSize = NetworkReader::maximumRouteBufferSize;
  fake.statistics->readErrors = {noMemory};
  EXPECT_FALSE(read(1.0));
  EXPECT_EQ(fake.statistics->readBufferSizes.size(), 1u);
}

TEST(NetworkReaderParse, MalformedStreamsFailAndOtherMessagesAreSkipped) {
  testing::FakeInterfaceStatistics names;
  names.set(1, "en0", 0, 0);
  names.set(2, "en1", 0, 0);
  std::array<char, net::interfaceNameSize> nameBuffer{};
  NameTable<InterfaceCounters> table;

  auto message = [](std::uint16_t index, std::uint64_t rx, std::uint64_t tx) {
    std::vector<std::uint8_t> out;
    net::appendInterfaceMessage2(out, index, rx, tx);
    return out;
  };
  auto join = [](std::vector<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // Changes just the declared length in the first two bytes; the data keeps its real size, so the
  // two disagree.
  auto withLength = [](std::vector<std::uint8_t> m, std::uint16_t length) {
    platform::bytes::store<std::uint16_t>(m, 0, length);
    return m;
  };
  // Builds a message the parser has to step over by its length: 16-bit length at 0, version at 2,
  // type at 3. The length must be at least 4, or the writes to m[2] and m[3] run past the end.
  auto other = [](std::uint8_t version, std::uint8_t type, std::uint16_t length) {
    std::vector<std::uint8_t> m(length, 0xAB);
    platform::bytes::store<std::uint16_t>(m, 0, length);
    m[2] = version;
    m[3] = type;
    return m;
  };
  // Right version and type, but one byte short of the 160-byte record, so it must fail instead of
  // being skipped.
  auto shortInfo = other(net::routeMessageVersion, net::routeMessageInterfaceInfo2, 159);

  // The bad lengths sit just outside their limits: 3 is below the four bytes that hold length,
  // version and type, and 161 is one more than the 160 bytes present. An empty stream is valid,
  // unlike an empty address list.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stream;
    bool ok;
  } cases[] = {
      {"empty stream", {}, true},
      {"two interfaces", join({message(1, 10, 20), message(2, 30, 40)}), true},
      {"other versions and types are skipped",
       join({other(4, net::routeMessageInterfaceInfo2, 8), message(1, 10, 20), other(5, 14, 200)}), true},
      {"three bytes left over", join({message(1, 10, 20), {4, 0, 5}}), false},
      {"length below four", join({message(1, 10, 20), withLength(message(2, 1, 1), 3)}), false},
      {"length past the end", withLength(message(1, 10, 20), 161), false},
      {"interface message shorter than its record", shortInfo, false},
      {"index without a name", join({message(1, 10, 20), message(9, 1, 1)}), false},
  };
  for (const auto& c : cases) {
    const bool ok = NetworkReader::parseInterfaceMessages(c.stream, names, nameBuffer, table);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (!ok) {
      // Several bad streams start with a good entry for en0, so a failure has to remove what was
      // already stored; a caller never sees half a table.
      EXPECT_TRUE(table.empty()) << c.what;
    }
  }

  ASSERT_TRUE(NetworkReader::parseInterfaceMessages(join({message(1, 10, 20), message(2, 30, 40), message(1, 50, 60)}),
                                                    names, nameBuffer, table));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.find("en0")->received, 50u) << "a later entry of the same name replaces the earlier";
  EXPECT_EQ(table.find("en0")->sent, 60u);
  EXPECT_EQ(table.find("en1")->received, 30u);

  // Full 64-bit range, read from +96 and +104 of a longer message.
  auto wide = message(2, ~0ull, 1ull << 40);
  // The declared length grows with the data. Left at 160, the remaining 40 zero bytes would be
  // read as a message of length 0 and fail the parse.
  wide.resize(200, 0);
  platform::bytes::store<std::uint16_t>(wide, 0, 200);
  ASSERT_TRUE(NetworkReader::parseInterfaceMessages(wide, names, nameBuffer, table));
  EXPECT_EQ(table.find("en1")->received, ~0ull);
  EXPECT_EQ(table.find("en1")->sent, 1ull << 40);
}

TEST_F(NetworkReaderTest, AMalformedTableFailsTheWholeRead) {
  read(1.0);
  std::vector<std::uint8_t> bad;
  net::appendInterfaceMessage2(bad, 7, 1, 1);  // no name for index 7
  fake.statistics->rawStream = bad;
  EXPECT_FALSE(read(2.0)) << "the 32-bit counters do not stand in for the table";
}

TEST_F(NetworkReaderTest, PersistentlyOversizedBufferIsShrunkAfterEightReads) {
  // One read with a 2 MiB probe makes the buffer 2 MiB; the valid length is
  // one message, so every later read finds it oversized.
  fake.statistics->probeSize = 2 * 1024 * 1024;
  read(1.0);
  fake.statistics->probeSize.reset();
  for (int i = 2; i <= 8; ++i) read(i);
  const auto& sizes = fake.statistics->readBufferSizes;
  ASSERT_EQ(sizes.size(), 8u);
  for (auto size : sizes) EXPECT_EQ(size, 2u * 1024 * 1024);
  // The eight reads so far held 160 bytes each, with 4 x 160 far below 2 MiB; the buffer shrinks
  // after the eighth, so the ninth is the first to use the smaller size.
  read(9.0);
  EXPECT_EQ(sizes.back(), NetworkReader::routeBufferFloorSize) << "shrunk after the eighth oversized read";
  read(10.0);
  EXPECT_EQ(sizes.back(), NetworkReader::routeBufferFloorSize) << "256 KiB is not oversized";
}

TEST_F(NetworkReaderTest, SevenOversizedReadsThenANormalOneRestartTheCount) {
  fake.statistics->probeSize = 2 * 1024 * 1024;
  read(1.0);
  fake.statistics->probeSize.reset();
  for (int i = 2; i <= 7; ++i) read(i);
  // A valid length of 512 KiB: 4 x L = 2 MiB is not below the buffer.
  fake.statistics->paddingBytes = 512 * 1024;
  read(8.0);
  fake.statistics->paddingBytes = 0;
  for (int i = 9; i <= 15; ++i) read(i);
  const auto& sizes = fake.statistics->readBufferSizes;
  EXPECT_EQ(sizes.back(), 2u * 1024 * 1024) << "only seven oversized reads since the normal one";
  // Read 16 is the eighth oversized one since the normal read and still uses the large buffer;
  // read 17 shows the shrunk size.
  read(16.0);
  read(17.0);
  EXPECT_EQ(sizes.back(), NetworkReader::routeBufferFloorSize);
}

TEST_F(NetworkReaderTest, ShrinkKeepsTwiceALargeValidLength) {
  // Valid length 1 MiB in a 16 MiB buffer: shrunk to 2 MiB.
  fake.statistics->probeSize = NetworkReader::maximumRouteBufferSize;
  fake.statistics->paddingBytes = 1024 * 1024;
  for (int i = 1; i <= 8; ++i) read(i);
  // With the probe still at the maximum the buffer would have to grow back for the ninth read.
  fake.statistics->probeSize.reset();
  read(9.0);
  const std::size_t valid = fake.statistics->stream().size();
  // Twice the valid length is above the 256 KiB floor, so it sets the new size and not the floor.
  EXPECT_EQ(fake.statistics->readBufferSizes.back(), 2 * valid);
}

}  // namespace
}  // namespace hv::providers
