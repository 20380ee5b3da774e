/*
 * Asks for Linux facts under sysctl-style names and checks the answers against known files. A
 * LinuxKernelParameters object reads below a given root, and Sysctl turns its raw answers into
 * strings and integers, with nullopt for a value that is not there. The questions go to captured
 * trees, to a tree built for the test and to the running machine, where standard tools supply most
 * of the expected values.
 */
#include "platform/linux/linux_kernel_parameters.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/linux/cpu_facts.h"
#include "platform/text.h"
#include "providers/sysctl.h"
#include "tests/doubles/standard_tools.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::platform::linux {
namespace {

using providers::Sysctl;

const std::string captures = std::string(HV_FIXTURES_DIR) + "/captures/";

TEST(LinuxKernelParameters, CapturedMachines) {
  // Architecture and tick rate are passed in, so a capture gives the same answers on whatever
  // machine runs the test. The 100 returns below as hw.tbfrequency.
  LinuxKernelParameters ne(FileRoot(captures + "node_exporter"), {"x86_64", 100});
  Sysctl s(ne);
  EXPECT_EQ(s.string("machdep.cpu.brand_string"), "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");
  EXPECT_EQ(s.string("hw.model"), "PowerEdge R6515");
  EXPECT_EQ(s.int32("hw.logicalcpu"), 4);   // online "0-3"
  EXPECT_EQ(s.int32("hw.physicalcpu"), 4);  // (0,0) (0,1) (1,0) (1,1)
  EXPECT_EQ(s.int32("kern.maxproc"), 123);
  // The product is 3831959552, too large for a 32-bit int, hence the ull.
  EXPECT_EQ(s.uint64("hw.memsize"), 3742148ull * 1024);
  EXPECT_EQ(s.uint64("hw.cpufrequency"), std::nullopt);  // no base or max frequency file
  EXPECT_EQ(s.int32("hw.optional.arm64"), std::nullopt);
  EXPECT_EQ(s.int32("sysctl.proc_translated"), std::nullopt);
  EXPECT_EQ(s.string("kern.osversion"), std::nullopt);
  EXPECT_EQ(s.uint64("hw.tbfrequency"), 100u);

  LinuxKernelParameters pf(FileRoot(captures + "procfs/fixtures"), {"x86_64", 100});
  Sysctl p(pf);
  // No online list: the cpuN lines of /proc/stat count.
  EXPECT_EQ(p.int32("hw.logicalcpu"), 8);
  // cpu0/cpufreq is a captured link stored as a file; cpu1 has the maximum.
  EXPECT_EQ(p.uint64("hw.cpufrequency"), 3300000ull * 1000);
  EXPECT_EQ(p.int32("kern.maxproc"), std::nullopt);
}

TEST(LinuxKernelParameters, AssembledTree) {
  testing::TemporaryTree tree;
  // The text has 30 characters. The length of 31 keeps the closing zero, which must not show up in
  // hw.model.
  tree.write("/proc/device-tree/model", std::string("Raspberry Pi 4 Model B Rev 1.4\0", 31));
  tree.write("/proc/sys/kernel/osrelease", "6.1.0-18-arm64\n");
  tree.write("/sys/devices/system/cpu/online", "0-2,4\n");
  tree.write("/sys/devices/system/cpu/cpu0/cpufreq/base_frequency", "2100000\n");
  tree.write("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4000000\n");
  tree.write("/proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 108.00\n");  // no model name on ARM
  LinuxKernelParameters k(FileRoot(tree.root()), {"aarch64", 100});
  Sysctl s(k);
  EXPECT_EQ(s.string("hw.model"), "Raspberry Pi 4 Model B Rev 1.4");
  EXPECT_EQ(s.string("kern.osversion"), "6.1.0-18-arm64");
  EXPECT_EQ(s.string("machdep.cpu.brand_string"), std::nullopt);
  // The online list "0-2,4" is three processors plus one.
  EXPECT_EQ(s.int32("hw.logicalcpu"), 4);
  EXPECT_EQ(s.int32("hw.optional.arm64"), 1);
  EXPECT_EQ(s.uint64("hw.cpufrequency"), 2100000000ull);  // base frequency first
  EXPECT_EQ(s.int32("hw.physicalcpu"), std::nullopt);     // no topology

  // The query protocol: probe, a buffer too small, an exact one.
  std::size_t size = 0;
  // A null buffer asks for the size alone: 6.1.0-18-arm64 has 14 characters, and the zero makes
  // 15. The newline in the file is not counted.
  ASSERT_EQ(k.valueByName("kern.osversion", nullptr, size), 0);
  EXPECT_EQ(size, 15u);  // with the terminating zero
  // These 14 bytes would hold the text but not its zero, and that must already count as noMemory.
  std::string buffer(size - 1, 'x');
  std::size_t length = buffer.size();
  EXPECT_EQ(k.valueByName("kern.osversion", buffer.data(), length), kernel_parameter_result::noMemory);
  EXPECT_EQ(k.valueByName("no.such.name", nullptr, size), kernel_parameter_result::notFound);
}

TEST(CPUFacts, Parsers) {
  EXPECT_EQ(countCPUList("0-14\n"), 15);
  EXPECT_EQ(countCPUList("1,3-5,9"), 5);
  EXPECT_EQ(countCPUList(std::string("0\n\0\0", 4)), 1);
  EXPECT_EQ(countCPUList(""), std::nullopt);
  EXPECT_EQ(countCPUList("5-3"), std::nullopt);
  EXPECT_EQ(countCPUList("0-"), std::nullopt);
  EXPECT_EQ(countCPUList("a"), std::nullopt);
  // 99999999999 needs more than 32 bits; the list is refused instead of wrapping to some smaller
  // count.
  EXPECT_EQ(countCPUList("0-99999999999"), std::nullopt);
  EXPECT_EQ(cpuinfoModelName("processor : 0\nmodel name\t: AMD EPYC"), "AMD EPYC");
  // An empty name is passed over and the search goes on to the next line.
  EXPECT_EQ(cpuinfoModelName("model name\t:\nmodel name : X\n"), "X");
  EXPECT_EQ(cpuinfoModelName(""), std::nullopt);
}

// The live machine, against the standard tools.
TEST(LinuxKernelParameters, LiveMachineMatchesStandardTools) {
  LinuxKernelParameters k{FileRoot("/")};
  Sysctl s(k);
  EXPECT_EQ(s.int32("hw.logicalcpu"), testing::nprocCount());

  std::ifstream cpuinfo("/proc/cpuinfo");
  std::stringstream text;
  text << cpuinfo.rdbuf();
  // The expectation runs cpuinfoModelName on the live file, so on a machine without a model name
  // both sides are nullopt and still agree.
  EXPECT_EQ(s.string("machdep.cpu.brand_string"), cpuinfoModelName(text.str()));

  EXPECT_EQ(s.int32("hw.physicalcpu"), testing::lscpuPhysicalCores());

  EXPECT_EQ(s.uint64("hw.tbfrequency"), static_cast<std::uint64_t>(::sysconf(_SC_CLK_TCK)));
  const auto memTotal = testing::commandOutput("sed -n 's/^MemTotal: *\\([0-9]*\\) kB/\\1/p' /proc/meminfo");
  // stoull throws on empty text, so the test fails if sed found nothing, instead of comparing with
  // 0.
  EXPECT_EQ(s.uint64("hw.memsize"), std::stoull(memTotal) * 1024);
  EXPECT_EQ(s.string("kern.osversion"), text::trim(testing::commandOutput("uname -r")));
}

}  // namespace
}  // namespace hv::platform::linux
