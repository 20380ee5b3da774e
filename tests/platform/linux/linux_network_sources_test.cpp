// The Linux network sources: routing tables as the dynamic store's answers,
// sysfs as the interface-message stream, getifaddrs and getnameinfo in the
// layouts the network reader decodes.

#include <gtest/gtest.h>

#include "platform/byte_layout.h"
#include "platform/interface_records.h"
#include "platform/linux/linux_dynamic_store.h"
#include "platform/linux/linux_interface_address_list.h"
#include "platform/linux/linux_interface_statistics.h"
#include "platform/linux/linux_numeric_name_service.h"
#include "platform/network_constants.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::platform::linux {
namespace {

namespace net = platform::network;

constexpr const char* routeHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// Feeds route table text straight to the two parsers, so no file tree is needed. A tie on the
// metric goes to the earlier row: eth1 and eth2 both have 100 and eth1 is expected. Flags 0002
// lack the up bit and 0201 carries the reject bit, so neither row may count even with metric 0,
// and malformed lines are skipped rather than ending the parse.
TEST(LinuxDynamicStore, DefaultRouteWithTheLowestMetricIsThePrimaryInterface) {
  struct Case {
    const char* what;
    std::string table;
    std::optional<std::string> expected;
  } cases[] = {
      {"one default route",
       std::string(routeHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                                  "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
       "eth0"},
      {"lowest metric wins",
       std::string(routeHeader) + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                                  "eth1\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                  "eth2\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n",
       "eth1"},
      {"down and reject routes do not count",
       std::string(routeHeader) + "eth3\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
                                  "eth4\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n",
       std::nullopt},
      {"no default route", std::string(routeHeader) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
       std::nullopt},
      {"header only, short and garbled lines", std::string(routeHeader) + "eth0\t00000000\n\nx y z a b c d e\n",
       std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LinuxDynamicStore::defaultRouteInterfaceIPv4(c.table), c.expected) << c.what;

  // IPv6: the kernel keeps an unreachable default route on lo (metric
  // ffffffff, reject flag) that must not count.
  const std::string zeros(32, '0');
  // The fields are destination, prefix length, source, source prefix length, next hop, metric, two
  // counters, flags and interface, all numbers in hex. The first row has the lowest metric but
  // prefix length 40 (64 bits), so it is no default route. Among the rest, eth0's 00000200 (512)
  // beats wlan0's 00000400 (1024).
  const std::string ipv6 =
      "fd000000000000000000000000000000 40 " + zeros + " 00 " + zeros + " 00000100 00000001 00000000 00000001 eth0\n" +
      zeros + " 00 " + zeros + " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003 wlan0\n" +
      zeros + " 00 " + zeros + " 00 fd000000000000000000000000000001 00000200 00000002 00000000 00000003 eth0\n" +
      zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200 lo\n";
  EXPECT_EQ(LinuxDynamicStore::defaultRouteInterfaceIPv6(ipv6), "eth0");
  // With the reject route on lo as the only default there is no primary interface, instead of lo
  // being used as a last resort.
  EXPECT_EQ(LinuxDynamicStore::defaultRouteInterfaceIPv6(zeros + " 00 " + zeros + " 00 " + zeros +
                                                         " ffffffff 00000001 00000000 00200200 lo\n"),
            std::nullopt);
}

// Goes through the store's key lookup instead of the parsers. Only the IPv6 table exists in the
// tree, which shows that the two keys are answered independently of each other.
TEST(LinuxDynamicStore, AnswersTheTwoKeysFromTheTreeAndNothingElse) {
  testing::TemporaryTree tree;
  tree.write("proc/net/ipv6_route", std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 " +
                                        std::string(32, '0') + " 00000400 00000002 00000000 00000003 wg0\n");
  LinuxDynamicStore store{FileRoot(tree.root())};
  // A missing table gives no value at all, not a dictionary without the interface name.
  EXPECT_FALSE(store.copyValue("State:/Network/Global/IPv4")) << "no route table";
  auto ipv6 = store.copyValue("State:/Network/Global/IPv6");
  ASSERT_TRUE(ipv6);
  ASSERT_NE(ipv6->find("PrimaryInterface"), nullptr);
  EXPECT_EQ(*ipv6->find("PrimaryInterface")->text(), "wg0");
  // A per-interface key gets no answer even for wg0, the interface just reported as primary.
  EXPECT_FALSE(store.copyValue("State:/Network/Interface/wg0/IPv4"));
}

// Decodes a stream the way the reader does: (index, rx, tx) per message.
std::vector<std::tuple<unsigned, std::uint64_t, std::uint64_t>> decode(std::span<const std::uint8_t> stream) {
  std::vector<std::tuple<unsigned, std::uint64_t, std::uint64_t>> out;
  // Messages have a fixed size, so the offset moves by that size. A tail shorter than one message
  // is ignored here, which is why callers also check the stream's total length.
  for (std::size_t offset = 0; offset + net::interfaceMessage2Size <= stream.size();) {
    auto m = stream.subspan(offset);
    // The first two bytes hold the message's own length; it has to equal the step used by this
    // loop, or the next message would be read from the wrong place.
    EXPECT_EQ(bytes::load<std::uint16_t>(m, 0), net::interfaceMessage2Size);
    EXPECT_EQ(m[2], net::routeMessageVersion);
    EXPECT_EQ(m[3], net::routeMessageInterfaceInfo2);
    // The index is a 16-bit field while the byte counters have 64 bits, so larger interface
    // indexes cannot be represented.
    out.emplace_back(bytes::load<std::uint16_t>(m, net::interfaceMessageIndexOffset),
                     bytes::load<std::uint64_t>(m, net::interfaceMessageInputBytesOffset),
                     bytes::load<std::uint64_t>(m, net::interfaceMessageOutputBytesOffset));
    offset += net::interfaceMessage2Size;
  }
  return out;
}

// Builds one tree with two usable interfaces and four entries that must be left out, then follows
// the size probe, the read and the name lookup over it.
TEST(LinuxInterfaceStatistics, SysfsCountersBecomeInterfaceMessagesWithNamesFromTheSameTable) {
  testing::TemporaryTree tree;
  tree.write("sys/class/net/eth0/ifindex", "2\n");
  // The largest 64-bit value, followed by a tx count above 4294967295: both would be damaged if a
  // counter passed through a signed or 32-bit type.
  tree.write("sys/class/net/eth0/statistics/rx_bytes", "18446744073709551615\n");
  tree.write("sys/class/net/eth0/statistics/tx_bytes", "5000000000\n");
  tree.write("sys/class/net/lo/ifindex", "1");
  // The explicit length 6 keeps the three NUL bytes; built from the literal alone, the string
  // would end at the first of them.
  tree.write("sys/class/net/lo/statistics/rx_bytes", std::string("77\n\0\0\0", 6));
  tree.write("sys/class/net/lo/statistics/tx_bytes", "77");
  tree.write("sys/class/net/bonding_masters", "bond0\n");            // a file among the interfaces
  tree.write("sys/class/net/nostats/ifindex", "4\n");                // no statistics
  // 70000 is above 65535 and would be cut to 4464 in the 16-bit field, naming another interface,
  // so the entry is dropped.
  tree.write("sys/class/net/bigindex/ifindex", "70000\n");           // beyond the message's index field
  tree.write("sys/class/net/bigindex/statistics/rx_bytes", "1\n");
  tree.write("sys/class/net/bigindex/statistics/tx_bytes", "1\n");
  tree.write("sys/class/net/garbled/ifindex", "5\n");
  // A number with trailing letters drops the whole interface; it is not read as 12.
  tree.write("sys/class/net/garbled/statistics/rx_bytes", "12abc\n");
  tree.write("sys/class/net/garbled/statistics/tx_bytes", "1\n");

  LinuxInterfaceStatistics statistics{FileRoot(tree.root())};
  const std::span<const int> name(net::interfaceListName);
  std::size_t size = 0;
  // A null buffer asks only for the size. The result must be two messages, for eth0 and lo.
  ASSERT_EQ(statistics.sysctl(name, nullptr, &size), 0);
  EXPECT_EQ(size, 2 * net::interfaceMessage2Size);

  // The read after the probe returns the probed table, even if sysfs moved.
  tree.write("sys/class/net/eth0/statistics/tx_bytes", "6000000000\n");
  std::vector<std::uint8_t> buffer(4096);
  // The length goes in as the buffer's capacity and comes back as the number of bytes written.
  std::size_t length = buffer.size();
  ASSERT_EQ(statistics.sysctl(name, buffer.data(), &length), 0);
  ASSERT_EQ(length, size);
  using Message = std::tuple<unsigned, std::uint64_t, std::uint64_t>;
  auto messages = decode(std::span<const std::uint8_t>(buffer.data(), length));
  ASSERT_EQ(messages.size(), 2u);
  // eth0 comes before lo although its index is higher, so the messages are not sorted by index.
  // The tx figure is still the one from before the second write.
  EXPECT_EQ(messages[0], (Message{2, ~0ull, 5000000000ull}));
  EXPECT_EQ(messages[1], (Message{1, 77, 77})) << "NUL padding after the value is not part of it";

  // A read of its own takes the table afresh; a buffer too small is ENOMEM.
  length = buffer.size();
  // The previous read used up the probed table, so this call, with no probe before it, sees
  // 6000000000.
  ASSERT_EQ(statistics.sysctl(name, buffer.data(), &length), 0);
  EXPECT_EQ(decode(std::span<const std::uint8_t>(buffer.data(), length))[0], (Message{2, ~0ull, 6000000000ull}));
  // One byte less than the two messages need is already too small.
  std::vector<std::uint8_t> small(size - 1);
  length = small.size();
  EXPECT_EQ(statistics.sysctl(name, small.data(), &length), platform::kernel_parameter_result::noMemory);

  char nameBuffer[net::interfaceNameSize] = {};
  ASSERT_NE(statistics.if_indextoname(2, nameBuffer), nullptr);
  EXPECT_STREQ(nameBuffer, "eth0");
  // Index 4 belongs to nostats, which has an ifindex file but no counters. Names come from the
  // table of messages, so it has no name here either.
  EXPECT_EQ(statistics.if_indextoname(4, nameBuffer), nullptr) << "not in the table";

  // Another parameter name is refused, even in the form of a size probe.
  std::vector<int> otherName = {4, 17, 0, 0, 3, 0};
  EXPECT_NE(statistics.sysctl(otherName, nullptr, &size), 0);
}

// Interfaces without counters are an empty success, not an error. The size starts at 99 so that
// the zero must have been written by the call.
TEST(LinuxInterfaceStatistics, CapturedTreesWithoutStatisticsGiveAnEmptyTable) {
  for (const char* tree : {"/captures/node_exporter", "/captures/procfs/fixtures"}) {
    LinuxInterfaceStatistics statistics{FileRoot(std::string(HV_FIXTURES_DIR) + tree)};
    std::size_t size = 99;
    EXPECT_EQ(statistics.sysctl(net::interfaceListName, nullptr, &size), 0) << tree;
    EXPECT_EQ(size, 0u) << tree;
  }
}

// Covers both directions: socket address to numeric text, and text to address bytes. Results
// follow the C functions of the same names, where getnameinfo returns 0 on success and inet_pton
// returns 1.
TEST(LinuxNumericNameService, NumericTextsAndParsing) {
  LinuxNumericNameService names;
  char host[net::maximumHostNameSize] = {};
  auto v4 = net::socketAddressInet({192, 0, 2, 33});
  ASSERT_EQ(names.getnameinfo(v4, host, sizeof host, net::nameInfoNumericHost), 0);
  EXPECT_STREQ(host, "192.0.2.33");
  // The remaining bytes start as zero, so setting the last one gives fe80::1.
  std::array<std::uint8_t, 16> linkLocal{0xfe, 0x80};
  linkLocal[15] = 1;
  auto v6 = net::socketAddressInet6(linkLocal, 1);  // index 1 is the loopback interface
  ASSERT_EQ(names.getnameinfo(v6, host, sizeof host, net::nameInfoNumericHost), 0);
  EXPECT_STREQ(host, "fe80::1%lo") << "link-scope addresses carry their interface";
  // A link-layer address has no numeric host text in this service, so the call must report an
  // error.
  EXPECT_NE(names.getnameinfo(net::socketAddressLink(), host, sizeof host, net::nameInfoNumericHost), 0);
  EXPECT_NE(names.getnameinfo(std::span<const std::uint8_t>(v4.data(), 8), host, sizeof host,
                              net::nameInfoNumericHost),
            0)
      << "a truncated address";

  // Sixteen bytes leave room for an address of either family; IPv4 fills the first four, in
  // network order.
  std::uint8_t out[16] = {};
  EXPECT_EQ(names.inet_pton(net::addressFamilyInet, "169.254.7.1", out), 1);
  EXPECT_EQ(out[0], 169);
  EXPECT_EQ(out[3], 1);
  // Zero means the text is no address of the given family, while -1 below means the family itself
  // is not supported.
  EXPECT_EQ(names.inet_pton(net::addressFamilyInet, "fe80::1", out), 0);
  EXPECT_EQ(names.inet_pton(net::addressFamilyLink, "x", out), -1);
}

// Runs against the machine's own interfaces and looks only at lo, whose address and flags are
// predictable.
TEST(LinuxInterfaceAddressList, PresentsPacketEntriesAsLinkEntriesWithTheirCounters) {
  LinuxInterfaceAddressList list;
  const InterfaceAddressEntry* head = nullptr;
  ASSERT_TRUE(list.getifaddrs(head));
  ASSERT_NE(head, nullptr);
  // Set inside the loop and checked after it; without them the test would pass on a list that has
  // no loopback entries.
  bool loopbackLink = false, loopbackIPv4 = false;
  for (auto* e = head; e; e = e->next) {
    ASSERT_NE(e->name, nullptr);
    // The family is read from the second byte, so entries with shorter addresses are passed over
    // first.
    if (std::string_view(e->name) != "lo" || e->address.size() < 2) continue;
    EXPECT_TRUE(e->flags & net::interfaceFlagLoopback);
    if (e->address[1] == net::addressFamilyLink) {
      loopbackLink = true;
      ASSERT_EQ(e->data.size(), net::linkDataSize);
      // The loopback counters only grow: sysfs read after the list is not lower.
      const auto rx = bytes::load<std::uint32_t>(e->data, net::linkDataInputBytesOffset);
      FileRoot host;
      auto sysfs = host.readUInt("/sys/class/net/lo/statistics/rx_bytes");
      ASSERT_TRUE(sysfs);
      // Only an upper bound can be checked: traffic may arrive between the two reads, and a 32-bit
      // counter that has wrapped is lower than the 64-bit one.
      EXPECT_LE(rx, *sysfs) << "the 32-bit counter of the same interface";
    }
    if (e->address[1] == net::addressFamilyInet) {
      loopbackIPv4 = true;
      ASSERT_EQ(e->address.size(), net::socketAddressInetSize);
      // The first byte of the address repeats its total length, and the family follows it.
      EXPECT_EQ(e->address[0], net::socketAddressInetSize);
      EXPECT_EQ(e->address[net::socketAddressInetAddressOffset], 127);
    }
  }
  EXPECT_TRUE(loopbackLink);
  EXPECT_TRUE(loopbackIPv4);
  // The list is released through the head it was handed out with, after the last entry has been
  // read.
  list.freeifaddrs(head);
}

}  // namespace
}  // namespace hv::platform::linux
