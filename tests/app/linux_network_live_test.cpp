// The network reader over the Linux sources, on the live machine and inside
// a pair of network namespaces joined by a veth pair.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "app/linux_readers.h"
#include "platform/linux/linux_clock.h"
#include "platform/text.h"
#include "tests/doubles/standard_tools.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::app {
namespace {

using platform::linux::FileRoot;

// The pointer points into the caller's stats, so it is valid only while that record lives and its
// interface list is unchanged. A name that is not listed gives nullptr.
const model::NetworkInterfaceStats* find(const model::NetworkStats& stats, std::string_view name) {
  for (const auto& entry : stats.interfaces)
    if (entry.name == name) return &entry;
  return nullptr;
}

// A counter that cannot be read becomes the largest 64-bit value, so as a lower bound it fails the
// comparison instead of passing for zero.
std::uint64_t sysfsCounter(const std::string& root, const std::string& name, const char* counter) {
  return FileRoot(root).readUInt("/sys/class/net/" + name + "/statistics/" + counter).value_or(~0ull);
}

// Reads until a record comes (the first read only stores baselines).
std::optional<model::NetworkStats> readRecord(providers::NetworkReader& reader, const platform::Clock& clock) {
  // Twenty attempts 50 ms apart give the reader about one second before the caller gets nullopt.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (auto stats = reader.read(true, clock.uptime())) return stats;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

TEST(LinuxNetworkLive, CountersEqualSysfsLoopbackNeverAppearsAndThePrimaryIsTheDefaultRoute) {
  platform::linux::LinuxClock clock;
  providers::NetworkReader reader(linuxNetworkServices(FileRoot()));

  // Counters only grow, so sysfs read before and after the read brackets
  // the reader's value.
  std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> before;
  for (const auto& name : FileRoot().list("/sys/class/net"))
    before[name] = {sysfsCounter("/", name, "rx_bytes"), sysfsCounter("/", name, "tx_bytes")};
  // This read stores the baselines. It must follow the sysfs loop above, or the lower bounds could
  // be newer than the values they are compared with.
  reader.read(true, clock.uptime());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto stats = readRecord(reader, clock);
  ASSERT_TRUE(stats) << "this machine has an interface that is up";
  ASSERT_FALSE(stats->interfaces.empty());
  for (const auto& entry : stats->interfaces) {
    EXPECT_NE(entry.name, "lo");
    // This has to be fatal: before[] would insert a pair of zeros for an unknown name, and the
    // lower bounds below would then hold for any value.
    ASSERT_TRUE(before.count(entry.name)) << entry.name;
    EXPECT_GE(entry.receivedBytes, before[entry.name].first) << entry.name;
    EXPECT_LE(entry.receivedBytes, sysfsCounter("/", entry.name, "rx_bytes")) << entry.name;
    EXPECT_GE(entry.sentBytes, before[entry.name].second) << entry.name;
    EXPECT_LE(entry.sentBytes, sysfsCounter("/", entry.name, "tx_bytes")) << entry.name;
  }
  EXPECT_EQ(stats->hostname, platform::text::trim(testing::commandOutput("hostname")));

  // With -o each route is one line, such as "default via GATEWAY dev eth0". Split into fields,
  // "dev" is at index 3 and dev[1] is "eth0".
  const std::string route = testing::commandOutput("ip -o route show default 2>/dev/null");
  auto fields = platform::text::splitFields(route);
  auto dev = std::find(fields.begin(), fields.end(), "dev");
  // The skip comes after the counter and hostname checks, so those still count on a machine
  // without a default route. The second condition keeps dev[1] inside the list.
  if (dev == fields.end() || dev + 1 == fields.end()) GTEST_SKIP() << "this machine has no IPv4 default route";
  // With several default routes `ip` lists the lowest metric first.
  EXPECT_EQ(stats->primaryInterfaceName, std::string(dev[1]));
  EXPECT_EQ(stats->interfaces.front().name, std::string(dev[1]));
}

// A thread that entered a network namespace, with a sysfs of that namespace
// mounted under a scratch root (and the root's /proc/net pointing at the
// thread's own), so the Linux sources read that namespace. Work is handed to
// it with run().
class NamespaceThread {
 public:
  // The thread starts in the body, not in the initializer list, so the mutex, condition variable
  // and queue declared after thread_ already exist when loop() uses them. Waiting on the future
  // keeps the local promise alive until loop() has reported, and means error() and root() are
  // ready once the constructor returns.
  explicit NamespaceThread(std::string netns) : netns_(std::move(netns)) {
    std::promise<std::string> started;
    auto ready = started.get_future();
    thread_ = std::thread([this, &started] { loop(started); });
    error_ = ready.get();
  }
  ~NamespaceThread() {
    {
      // The flag changes under the mutex so that the worker cannot check its condition, miss the
      // change and then sleep through the notification.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    // Joining here lets the worker finish queued work and detach its mount before tree_ and the
    // other members are destroyed.
    thread_.join();
  }
  const std::string& error() const { return error_; }
  const std::string& root() const { return tree_.root(); }

  // Runs f on the namespace's thread and blocks until it is done, handing back its result or
  // rethrowing its exception. Calling it from work already running on that thread would deadlock,
  // since the worker would wait for itself.
  template <class F>
  auto run(F f) -> decltype(f()) {
    std::packaged_task<decltype(f())()> task(std::move(f));
    auto result = task.get_future();
    {
      std::lock_guard lock(mutex_);
      // A packaged_task can only be moved while std::function needs something copyable, so the
      // queue gets a lambda holding a reference. The task stays on this stack frame, which
      // result.get() keeps alive until the worker has run it.
      work_.emplace_back([&task] { task(); });
    }
    wake_.notify_all();
    return result.get();
  }

 private:
  // If setup fails, the loop still serves work, but not in a prepared namespace, so callers must
  // check error() before they use run().
  void loop(std::promise<std::string>& started) {
    std::string error;
    const int fd = ::open(("/run/netns/" + netns_).c_str(), O_RDONLY | O_CLOEXEC);
    // setns moves just the calling thread, which is why each namespace needs a thread of its own.
    // The membership outlasts the descriptor, so it can be closed right after.
    if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) error = "cannot enter the network namespace";
    if (fd >= 0) ::close(fd);
    if (error.empty()) {
      tree_.mkdir("/sys");
      tree_.mkdir("/proc");
      // thread-self resolves to whichever thread does the reading, so /proc/net under this root
      // shows the namespace only to work passed through run().
      tree_.symlink("/proc/thread-self/net", "/proc/net");
      // A sysfs mount shows the network devices of the namespace its mounter was in, whoever reads
      // it later. The test can therefore read /sys under this root from its main thread.
      if (::mount("sysfs", tree_.path("/sys").c_str(), "sysfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        error = "cannot mount a sysfs for the namespace: " + std::string(std::strerror(errno));
      else
        mounted_ = true;
    }
    started.set_value(error);
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
      // Stopping takes effect once the queue is empty, so no caller of run() is left waiting for a
      // result.
      if (work_.empty() && stopping_) break;
      auto item = std::move(work_.front());
      work_.pop_front();
      // The lock is released while the item runs, so other threads can queue work or request the
      // stop meanwhile.
      lock.unlock();
      item();
      lock.lock();
    }
    // MNT_DETACH takes the mount out of the tree at once, even if something in it is still open.
    if (mounted_) ::umount2(tree_.path("/sys").c_str(), MNT_DETACH);
  }

  std::string netns_;
  testing::TemporaryTree tree_;
  bool mounted_ = false;
  std::string error_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool stopping_ = false;
};

// Two namespaces joined by a veth pair with addresses of the benchmark test
// range 198.18.0.0/15, made and removed by the test.
class VethPair : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps names apart between test processes running at once. With a seven-digit
    // id a device name has 10 characters, within the kernel's limit of 15.
    const std::string tag = std::to_string(::getpid());
    nsA = "hvA" + tag;
    nsB = "hvB" + tag;
    devA = "hva" + tag;
    devB = "hvb" + tag;
    if (!sh("ip netns add " + nsA) || !sh("ip netns add " + nsB)) {
      GTEST_SKIP() << "network namespaces cannot be made here (needs root and CAP_SYS_ADMIN)";
    }
    // Set before the link is made, so TearDown() removes the namespaces even when an assertion
    // below ends the setup early.
    made = true;
    ASSERT_TRUE(sh("ip link add " + devA + " netns " + nsA + " type veth peer name " + devB + " netns " + nsB));
    for (auto [ns, dev, address] : {std::tuple{nsA, devA, "198.18.0.1/30"}, std::tuple{nsB, devB, "198.18.0.2/30"}}) {
      // Large frames keep the headers' share of the wire bytes below 0.1 %;
      // no IPv6 so no router solicitations add to the counters.
      sh("ip netns exec " + ns + " sysctl -qw net.ipv6.conf.all.disable_ipv6=1");
      ASSERT_TRUE(sh("ip -n " + ns + " link set " + dev + " mtu 65000"));
      ASSERT_TRUE(sh("ip -n " + ns + " addr add " + address + " dev " + dev));
      ASSERT_TRUE(sh("ip -n " + ns + " link set " + dev + " up"));
    }
  }
  void TearDown() override {
    if (!made) return;
    // Deleting a namespace also destroys the veth end inside it, and with it the peer, so the link
    // needs no removal of its own.
    sh("ip netns del " + nsA);
    sh("ip netns del " + nsB);
  }
  static bool sh(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

  std::string nsA, nsB, devA, devB;
  bool made = false;
};

TEST_F(VethPair, RatesMatchAKnownTransferAndADownedInterfaceDisappears) {
  NamespaceThread a(nsA), b(nsB);
  if (!a.error().empty()) GTEST_SKIP() << a.error();
  if (!b.error().empty()) GTEST_SKIP() << b.error();

  platform::linux::LinuxClock clock;
  auto readerA = std::make_shared<providers::NetworkReader>(linuxNetworkServices(FileRoot(a.root())));
  auto readerB = std::make_shared<providers::NetworkReader>(linuxNetworkServices(FileRoot(b.root())));
  struct Reading {
    std::optional<model::NetworkStats> stats;
    double uptime = 0;
  };
  // Reads on the namespace's own thread and keeps the uptime given to the reader, so the expected
  // rates below are worked out over the same interval the reader sees.
  auto readIn = [&clock](NamespaceThread& ns, std::shared_ptr<providers::NetworkReader> reader) {
    return ns.run([&clock, reader] {
      Reading r;
      r.uptime = clock.uptime();
      r.stats = reader->read(false, r.uptime);
      return r;
    });
  };

  // The receiver in B holds the port open so no error replies come back.
  const int receiver = b.run([] {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(47000);
    ::inet_pton(AF_INET, "198.18.0.2", &address.sin_addr);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? fd : -1;
  });
  ASSERT_GE(receiver, 0);

  // The kernel reports a link as running (operational) a moment after both
  // ends are up; wait for it, then take the baselines.
  for (auto [ns, dev] : {std::pair{&a, devA}, std::pair{&b, devB}}) {
    bool up = false;
    // Up to 100 polls 50 ms apart allow about five seconds for each end.
    for (int i = 0; i < 100 && !up; ++i) {
      up = FileRoot(ns->root()).readValue("/sys/class/net/" + dev + "/operstate") == "up";
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(up) << dev << " did not come up";
  }
  const Reading baseA = readIn(a, readerA), baseB = readIn(b, readerB);

  // A 60000-byte datagram fits the 65000-byte MTU, so it is sent unfragmented. Its UDP, IP and
  // Ethernet headers add 42 bytes, about 0.07 %.
  constexpr std::size_t datagram = 60000, count = 400;  // 24 MB
  const bool sent = a.run([] {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(47000);
    ::inet_pton(AF_INET, "198.18.0.2", &address.sin_addr);
    std::vector<char> payload(datagram, 'x');
    std::size_t done = 0;
    // Nothing reads the receiving socket. Datagrams that overflow its buffer are dropped there,
    // after B's interface has counted them, so the download figure still holds.
    for (std::size_t i = 0; i < count; ++i)
      if (::sendto(fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address) ==
          static_cast<ssize_t>(datagram))
        ++done;
    ::close(fd);
    return done == count;
  });
  ASSERT_TRUE(sent);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Reading afterA = readIn(a, readerA), afterB = readIn(b, readerB);
  b.run([receiver] { return ::close(receiver); });

  const double bytes = static_cast<double>(datagram * count);
  ASSERT_TRUE(afterA.stats);
  ASSERT_TRUE(afterB.stats);
  EXPECT_EQ(afterA.stats->primaryInterfaceName, devA) << "no default route: the only interface is the summary";
  EXPECT_EQ(afterA.stats->primaryIPv4Address, "198.18.0.1");
  EXPECT_EQ(afterA.stats->interfaces.size(), 1u) << "lo is down in a new namespace and never shown";
  // Each side is divided by its own interval. For example, 24,000,000 bytes over 0.25 s give 96
  // MB/s, with 4.8 MB/s allowed either way.
  const double expectedUpload = bytes / (afterA.uptime - baseA.uptime);
  const double expectedDownload = bytes / (afterB.uptime - baseB.uptime);
  EXPECT_NEAR(afterA.stats->uploadBytesPerSecond, expectedUpload, 0.05 * expectedUpload);
  EXPECT_NEAR(afterB.stats->downloadBytesPerSecond, expectedDownload, 0.05 * expectedDownload);
  EXPECT_LT(afterA.stats->downloadBytesPerSecond, 0.01 * expectedUpload);
  const auto* entryA = find(*afterA.stats, devA);
  ASSERT_NE(entryA, nullptr);
  EXPECT_EQ(entryA->sentBytes, sysfsCounter(a.root(), devA, "tx_bytes")) << "quiet link: counters equal sysfs";

  ASSERT_TRUE(a.run([this] { return sh("ip -n " + nsA + " link set " + devA + " down"); }));
  // The same reader is used again, so this checks that an interface it has already measured is
  // dropped and not carried over from earlier readings.
  const Reading downA = readIn(a, readerA);
  ASSERT_TRUE(downA.stats) << "nothing left to measure, so a record with no interfaces";
  EXPECT_EQ(find(*downA.stats, devA), nullptr);
  EXPECT_TRUE(downA.stats->interfaces.empty());
}

}  // namespace
}  // namespace hv::app
