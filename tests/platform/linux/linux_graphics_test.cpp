/*
 * Checks how graphics cards are found, named and measured from the files of a Linux system. Many
 * tests build or link a tree that stands in for the root folder, and readGPUs sends it through
 * LinuxGraphics and GPUReader to the final GPUStats; others call the parsers and the card list
 * directly. The expected figures of the LACT captures come from snapshot files that lactCards
 * loads. The database pci.ids has to be linked into a tree before names can be looked up there.
 */
#include "platform/linux/linux_graphics.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "providers/gpu_reader.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/file_state.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::platform::linux {
namespace {

const std::string captures = std::string(HV_FIXTURES_DIR) + "/captures";
const std::string lact = captures + "/LACT";

std::optional<std::vector<model::GPUStats>> readGPUs(const std::string& root,
                                                     std::shared_ptr<NvidiaManagement> nvidia = nullptr) {
  auto graphics = std::make_shared<LinuxGraphics>(FileRoot(root), std::move(nvidia));
  // One LinuxGraphics object fills the first two places of the reader, so both work on the same
  // tree and the same management library object.
  providers::GPUReader reader({graphics, graphics, nullptr, std::make_shared<testing::ManualClock>()});
  return reader.read();
}

// One LACT capture with the figures its project expects.
struct LactCard {
  std::string vendor, gpu, card;  // "amd", "rx6900xt", "card0"
  nlohmann::json expected;        // the capture's expected device information
};

std::vector<LactCard> lactCards() {
  std::vector<LactCard> cards;
  for (const char* vendor : {"amd", "intel", "nvidia"}) {
    for (const auto& gpu : std::filesystem::directory_iterator(lact + "/snapshots/" + vendor)) {
      for (const auto& entry : std::filesystem::directory_iterator(gpu.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("card", 0) != 0) continue;
        const std::string snap = lact + "/expected-snap/lact_daemon__tests__" + vendor + "__" +
                                 gpu.path().filename().string() + ".snap";
        const std::string text = testing::readFile(snap);
        // A snapshot opens with a header between two lines of dashes, and the JSON follows the
        // second. Searching from offset 3 steps over the first: in "---\nsource: x\n---\n{}" the
        // second is at 14, its line ends at 17 and the JSON starts at 18.
        const auto body = text.find("---", 3);
        cards.push_back({vendor, gpu.path().filename().string(), name,
                         nlohmann::json::parse(text.substr(text.find('\n', body) + 1))});
      }
    }
  }
  return cards;
}

TEST(PciIdDatabase, NamesAsTheCapturesExpect) {
  const PciIdDatabase db = PciIdDatabase::parse(testing::readFile(lact + "/snapshots/pci.ids"));
  const auto cards = lactCards();
  // The count guards the loop below, which would pass without checking anything if the list were
  // empty.
  ASSERT_EQ(cards.size(), 26u);
  for (const LactCard& c : cards) {
    const auto& pci = c.expected["pci_info"]["device_pci_info"];
    // The ids are hexadecimal text without relying on a prefix, so base 16 is passed explicitly.
    const auto vendor = static_cast<std::uint16_t>(std::stoul(pci["vendor_id"].get<std::string>(), nullptr, 16));
    const auto device = static_cast<std::uint16_t>(std::stoul(pci["model_id"].get<std::string>(), nullptr, 16));
    EXPECT_EQ(db.vendorName(vendor), pci["vendor"].get<std::string>()) << c.gpu;
    EXPECT_EQ(db.deviceName(vendor, device), pci["model"].get<std::string>()) << c.gpu;
  }
  // Only vendors and devices are kept, far less than the file's 1.5 MB.
  EXPECT_GT(db.deviceCount(), 15000u);
  EXPECT_LT(db.memoryBytes(), 1200u * 1024);
}

// A damaged line costs no more than itself, except that a bad vendor line also ends the current
// vendor: device 1111 must not be filed under 1002, the last good one.
TEST(PciIdDatabase, Traps) {
  const std::string text =
      "# comment\n"
      "\t0001  device before any vendor\n"
      "1002  Vendor A [ABC/DEF]\n"
      "\t7340  Core 14 [Vision 5500]\r\n"  // CRLF
      "\t\t1002 0b0c  a subsystem\n"
      "\t73BF  Upper Case Hex\n"             // upper-case hex is still hex
      "\t7340  Repeated id\n"
      "\tzzzz  bad id\n"
      "\t12  short id\n"
      "10x2  bad vendor\n"
      "\t1111  under a bad vendor line\n"
      "10de  Vendor B Corporation\n"
      "\t2704  B103 [Render 4080]\n"
      "\t2705\n"                              // no name
      "C 03  Display controller\n"
      "\t00  VGA compatible controller\n"
      "ffff  after the classes";
  // The length of 10 keeps the two zero bytes, at which a plain C string would end.
  const PciIdDatabase db = PciIdDatabase::parse(text + std::string("\0\0trailing", 10));
  EXPECT_EQ(db.vendorName(0x1002), "Vendor A [ABC/DEF]");
  // 7340 occurs twice under 1002 and the first name stays. The carriage return is not part of it.
  EXPECT_EQ(db.deviceName(0x1002, 0x7340), "Core 14 [Vision 5500]");
  EXPECT_EQ(db.deviceName(0x1002, 0x73bf), "Upper Case Hex");
  EXPECT_EQ(db.deviceName(0x10de, 0x2704), "B103 [Render 4080]");
  EXPECT_EQ(db.deviceName(0x10de, 0x2705), std::nullopt);
  // The class list ends the vendors, so ffff after it is not taken as one although its line has
  // the right form.
  EXPECT_EQ(db.vendorName(0xffff), std::nullopt);
  EXPECT_EQ(db.vendorCount(), 2u);
  // These are 7340 and 73bf under 1002 and 2704 under 10de. Neither the nameless 2705 nor the
  // device before the first vendor counts.
  EXPECT_EQ(db.deviceCount(), 3u);
  EXPECT_EQ(PciIdDatabase::parse("").deviceCount(), 0u);
}

TEST(PciIdDatabase, DisplayNames) {
  struct Case {
    std::optional<std::string_view> vendor, device;
    const char* expected;
  };
  // The vendor's short form is the part of its brackets before the slash, EXD from [EXD/EXA], or
  // else its name without the company suffix. The device gives its bracketed text or, without one,
  // its whole name. The vendor is not put in front when the device text already begins with the
  // vendor's word.
  const std::vector<Case> cases = {
      {"Example Devices, Inc. [EXD/EXA]", "Core 21 [Vision 6800/6800 XT / 6900 XT]", "EXD Vision 6800/6800 XT / 6900 XT"},
      {"Example Devices, Inc. [EXD/EXA]", "Core1", "EXD Core1"},                       // no marketing name
      {"Example Devices, Inc. [EXD/EXA]", "Handheld [EXD Custom GPU 0405]", "EXD Custom GPU 0405"},  // names the vendor
      {"Sample Corporation", "G2 [Render A380]", "Sample Render A380"},                // company suffix dropped
      {"Hat Works, Inc.", "Virtual 1.0 GPU", "Hat Works Virtual 1.0 GPU"},
      {"Board Technology, Inc.", "Board Graphics Family", "Board Graphics Family"},  // begins with the vendor's word
      {"Example Devices, Inc. [EXD/EXA]", std::nullopt, "EXD graphics device 1002:744f"},
      {std::nullopt, std::nullopt, "Graphics device 1234:abcd"},
  };
  for (const Case& c : cases) {
    // The ids show up in the last two cases, where the device name is missing and they take its
    // place as four hexadecimal digits each.
    const auto ids = c.vendor ? std::pair<std::uint16_t, std::uint16_t>{0x1002, 0x744f} : std::pair<std::uint16_t, std::uint16_t>{0x1234, 0xabcd};
    EXPECT_EQ(graphicsDeviceName(c.vendor, c.device, ids.first, ids.second), c.expected);
  }
}

// The name the capture's own database gives a card.
std::string databaseName(const std::string& pciIds, std::uint16_t vendor, std::uint16_t device) {
  // The expected name comes from the same parser and naming function that the tests above check. A
  // test using it therefore proves that the right ids were looked up, not that the name is well
  // formed.
  const PciIdDatabase db = PciIdDatabase::parse(testing::readFile(pciIds));
  return graphicsDeviceName(db.vendorName(vendor), db.deviceName(vendor, device), vendor, device);
}

TEST(LinuxGraphics, ProcfsCaptureCards) {
  testing::CaptureTree capture("procfs/fixtures");
  capture.tree().symlink(lact + "/snapshots/pci.ids", "/usr/share/misc/pci.ids");
  auto gpus = readGPUs(capture.root());
  ASSERT_TRUE(gpus);
  ASSERT_EQ(gpus->size(), 2u);
  // The boot display card first: card0, amdgpu at 0000:09:00.0.
  const model::GPUStats& amd = (*gpus)[0];
  // The id packs the PCI address: bus 9 times 256 is 2304, with device and function 0.
  EXPECT_EQ(amd.id, "2304");
  EXPECT_EQ(amd.name, databaseName(lact + "/snapshots/pci.ids", 0x1002, 0x687f));
  EXPECT_NE(amd.name.find("Vega 56/64"), std::string::npos);  // the bracketed marketing name
  EXPECT_FALSE(amd.isUnifiedMemory);
  ASSERT_TRUE(amd.utilization);
  EXPECT_DOUBLE_EQ(*amd.utilization, 0.04);
  EXPECT_EQ(amd.vramUsedBytes, 1490378752u);
  EXPECT_EQ(amd.vramTotalBytes, 8573157376u);
  EXPECT_EQ(amd.recommendedWorkingSetBytes, std::nullopt);
  // card1: i915 at 0000:00:02.0, the processor's own graphics; it publishes nothing.
  const model::GPUStats& intel = (*gpus)[1];
  // On bus 0, device 2 times 8 plus function 0 is 16.
  EXPECT_EQ(intel.id, "16");
  EXPECT_TRUE(intel.isUnifiedMemory);
  EXPECT_EQ(intel.utilization, std::nullopt);
  EXPECT_EQ(intel.temperatureCelsius, std::nullopt);
}

// A card may report several sensors; the first label present in this order is the one expected.
std::optional<double> expectedPrimaryTemperature(const nlohmann::json& temps) {
  for (const char* label : {"edge", "pkg", "gpu", "1"}) {
    if (temps.contains(label)) return temps[label]["current"].get<double>();
  }
  return std::nullopt;
}

TEST(LinuxGraphics, LactCardsGiveTheFiguresTheirProjectExpects) {
  const std::set<std::string> unified = {"phoenix", "strixpoint", "cometlake", "tigerlake"};
  for (const LactCard& c : lactCards()) {
    SCOPED_TRACE(c.vendor + "/" + c.gpu);
    testing::TemporaryTree tree;
    // Each tree holds one card, so the reader must list exactly one GPU and its figures can be
    // matched to the right snapshot.
    tree.symlink(lact + "/snapshots/" + c.vendor + "/" + c.gpu + "/" + c.card, "/sys/class/drm/" + c.card);
    tree.symlink(lact + "/snapshots/pci.ids", "/usr/share/misc/pci.ids");
    auto gpus = readGPUs(tree.root());
    ASSERT_TRUE(gpus);
    ASSERT_EQ(gpus->size(), 1u);
    const model::GPUStats& g = gpus->front();
    const auto& stats = c.expected["stats"];
    const auto& pci = c.expected["pci_info"]["device_pci_info"];

    // The ids can be 0 because the snapshot names the device, so the fallback that prints them is
    // not reached.
    EXPECT_EQ(g.name, graphicsDeviceName(pci["vendor"].get<std::string>(), pci["model"].get<std::string>(), 0, 0));
    EXPECT_EQ(g.isUnifiedMemory, unified.count(c.gpu) > 0);
    // A busy figure that the snapshot leaves out or sets to null must come back as nullopt, not as
    // 0.
    if (!stats.contains("busy_percent") || stats["busy_percent"].is_null()) {
      EXPECT_EQ(g.utilization, std::nullopt);
    } else {
      ASSERT_TRUE(g.utilization);
      EXPECT_DOUBLE_EQ(*g.utilization, stats["busy_percent"].get<double>() / 100);
    }
    const nlohmann::json vram = stats.contains("vram") ? stats["vram"] : nlohmann::json::object();
    EXPECT_EQ(g.vramUsedBytes, vram.contains("used") ? std::optional(vram["used"].get<std::uint64_t>()) : std::nullopt);
    EXPECT_EQ(g.vramTotalBytes,
              vram.contains("total") ? std::optional(vram["total"].get<std::uint64_t>()) : std::nullopt);
    EXPECT_EQ(g.temperatureCelsius,
              expectedPrimaryTemperature(stats.contains("temps") ? stats["temps"] : nlohmann::json::object()));
  }
}

// A card in D3 or suspended stays in the list, but without figures. Each of the three values has
// to be enough by itself.
TEST(LinuxGraphics, ASleepingCardGivesNoFigures) {
  for (const auto& [file, value] : std::vector<std::pair<std::string, std::string>>{
           {"power_state", "D3cold\n"}, {"power_state", "D3hot\n"}, {"power/runtime_status", "suspended\n"}}) {
    SCOPED_TRACE(file + " " + value);
    testing::TemporaryTree tree;
    // The capture is copied, not linked as in the test above, because a file in it is overwritten
    // and a link would lead that write into the fixtures.
    tree.copyFrom(lact + "/snapshots/amd/phoenix");
    tree.mkdir("/sys/class/drm");
    std::filesystem::rename(tree.path("/card1"), tree.path("/sys/class/drm/card1"));
    tree.write("/sys/class/drm/card1/device/" + file, value);
    auto gpus = readGPUs(tree.root());
    ASSERT_TRUE(gpus);
    ASSERT_EQ(gpus->size(), 1u);
    const model::GPUStats& g = gpus->front();
    EXPECT_EQ(g.name, "Graphics device 1002:15bf");  // no database in this tree: the fallback name
    EXPECT_EQ(g.utilization, std::nullopt);
    EXPECT_EQ(g.vramUsedBytes, std::nullopt);
    EXPECT_EQ(g.vramTotalBytes, std::nullopt);
    EXPECT_EQ(g.temperatureCelsius, std::nullopt);
    EXPECT_FALSE(g.isUnifiedMemory);  // gpu_metrics is not read either
  }
}

// Gives the same figures for whatever address it is asked, and keeps those addresses, so a test
// can check both what arrives in GPUStats and how often the library was called.
class ScriptedNvidia final : public NvidiaManagement {
 public:
  std::vector<std::string> asked;
  std::optional<NvidiaCardStatistics> statistics(const std::string& pciBusID) override {
    asked.push_back(pciBusID);
    return NvidiaCardStatistics{37, 2147483648u, 17171480576u, 48};
  }
};

TEST(LinuxGraphics, CardsOfTheVendorDriverThroughItsManagementLibrary) {
  testing::TemporaryTree tree;
  tree.symlink(lact + "/snapshots/nvidia/rtx4080/card1", "/sys/class/drm/card1");
  tree.symlink(lact + "/snapshots/pci.ids", "/usr/share/misc/pci.ids");
  auto nvidia = std::make_shared<ScriptedNvidia>();
  auto gpus = readGPUs(tree.root(), nvidia);
  ASSERT_TRUE(gpus && gpus->size() == 1);
  const std::string name = databaseName(lact + "/snapshots/pci.ids", 0x10de, 0x2704);
  // The busy figure of 37 percent becomes the fraction 0.37, while the temperature and the byte
  // counts pass through unchanged.
  EXPECT_EQ(gpus->front(), (model::GPUStats{"2304", name, false, 0.37, 48.0, 2147483648u, 17171480576u,
                                            std::nullopt}));
  EXPECT_EQ(nvidia->asked, std::vector<std::string>{"0000:09:00.0"});
  // Without the library the card is listed without figures.
  EXPECT_EQ(readGPUs(tree.root())->front().utilization, std::nullopt);
  // The real loader with a library that is not installed: nothing, no error.
  LoadedNvidiaManagement missing("libhost-vitals-no-such-library.so.1");
  // A library that cannot be loaded is a normal state: the object can still be built and asked,
  // and it answers nullopt.
  EXPECT_FALSE(missing.isAvailable());
  EXPECT_EQ(missing.statistics("0000:09:00.0"), std::nullopt);
}

TEST(LinuxGraphics, CardListSkipsConnectorsAndFramebuffers) {
  testing::TemporaryTree tree;
  // simpledrm drives a framebuffer that the firmware set up, with no GPU behind it, so card0 must
  // not appear in the list.
  tree.write("/sys/class/drm/card0/device/uevent", "DRIVER=simpledrm\n");
  tree.write("/sys/class/drm/card1/device/uevent", "DRIVER=panfrost\nOF_NAME=gpu\n");
  tree.mkdir("/sys/class/drm/card1-HDMI-A-1");
  tree.mkdir("/sys/class/drm/renderD128");
  tree.write("/sys/class/drm/version", "drm 1.1.0 20060810\n");
  tree.write("/sys/class/drm/card10/device/vendor", "0x8086\n");
  tree.write("/sys/class/drm/card10/device/device", "0x9a49\n");
  tree.symlink("../../../devices/pci0000:00/0000:00:02.0", "/sys/class/drm/card10/device-link");
  const auto cards = listDrmCards(FileRoot(tree.root()));
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(cards[0].name, "card1");
  EXPECT_EQ(cards[0].driver, "panfrost");
  // This card has no PCI address. 2^32 + 1 is 4294967297, far above 2304 and 16, the ids that
  // addresses gave in the tests above.
  EXPECT_EQ(cards[0].registryID(), (std::uint64_t{1} << 32) + 1);
  EXPECT_TRUE(sharesSystemMemory(FileRoot(tree.root()), cards[0], true));  // a system-on-chip's GPU
  EXPECT_EQ(cards[1].name, "card10");                                       // number order, not text order
  EXPECT_EQ(cards[1].vendorID, 0x8086);
  EXPECT_EQ(cards[1].deviceID, 0x9a49);

  LinuxGraphics graphics(FileRoot(tree.root()), nullptr);
  EXPECT_EQ(graphics.deviceName(cards[0], cards), "Graphics device (panfrost)");
}

TEST(LinuxGraphics, TrapsInDriverFiles) {
  testing::TemporaryTree tree;
  const std::string device = "/sys/class/drm/card0/device/";
  tree.write(device + "uevent", "DRIVER=amdgpu\nPCI_ID=1002:73bf\nPCI_SLOT_NAME=0000:0c:00.0\n");
  tree.write(device + "gpu_busy_percent", "abc\n");           // not a number: absent
  tree.write(device + "mem_info_vram_used", "");                // empty: absent
  // 11 digits, a newline and three zero bytes make 15. Without the length the string would end at
  // the first zero.
  tree.write(device + "mem_info_vram_total", std::string("17163091968\n\0\0\0", 15));  // NUL padding
  // The whole-GPU sensor reads a sentinel; the lowest-numbered plausible
  // input stands in. temp10 sorts after temp2, not before.
  tree.write(device + "hwmon/hwmon3/temp2_label", "edge\n");
  // Values are in thousandths of a degree: -273150 is -273.15, absolute zero, and 65261850 further
  // down is over 65000 degrees. Both are refused as implausible.
  tree.write(device + "hwmon/hwmon3/temp2_input", "-273150\n");
  tree.write(device + "hwmon/hwmon3/temp10_input", "41000\n");
  tree.write(device + "hwmon/hwmon3/temp3_input", "65261850\n");
  tree.write(device + "hwmon/hwmon3/temp4_input", "52000\n");
  tree.write(device + "hwmon/hwmon3/temp_bogus_input", "1000\n");
  const auto cards = listDrmCards(FileRoot(tree.root()));
  ASSERT_EQ(cards.size(), 1u);
  const DrmCardStatistics s = readDrmCardStatistics(FileRoot(tree.root()), cards[0]);
  EXPECT_EQ(s.busyPercent, std::nullopt);
  EXPECT_EQ(s.vramUsedBytes, std::nullopt);
  EXPECT_EQ(s.vramTotalBytes, 17163091968u);
  // With temp2 and temp3 refused, temp4 and its 52000 give 52.0. Sorted as text, temp10 would come
  // first and give 41.0.
  EXPECT_EQ(s.temperatureCelsius, 52.0);
}

TEST(LinuxGraphics, ParsePCIAddress) {
  EXPECT_EQ(parsePCIAddress("0000:09:00.0"), (PCIAddress{0, 9, 0, 0}));
  // Hexadecimal 10000 is 65536, one more than 16 bits can hold, so the address is refused rather
  // than cut to domain 0.
  EXPECT_EQ(parsePCIAddress("10000:c1:1f.7"), std::nullopt);
  EXPECT_EQ(parsePCIAddress("0001:C1:1F.7"), (PCIAddress{1, 0xc1, 0x1f, 7}));
  // Hexadecimal 20 is device 32 and the other bad number is function 8, each one past the last
  // valid value: a device has 5 bits and a function 3.
  for (const char* bad : {"", "0000:09:00", "0000:09:20.0", "0000:09:00.8", "0000-09:00.0", "000g:09:00.0"}) {
    EXPECT_EQ(parsePCIAddress(bad), std::nullopt) << bad;
  }
}

TEST(LinuxGraphics, LiveMachineWithoutGPUAnswersAnEmptyList) {
  if (FileRoot("/").isDirectory("/sys/class/drm") && !listDrmCards(FileRoot("/")).empty()) {
    GTEST_SKIP() << "this machine has graphics cards";
  }
  auto gpus = readGPUs("/", std::make_shared<LoadedNvidiaManagement>());
  // Having no card is a valid answer: the optional must be set and its list empty, which a caller
  // can tell from nullopt.
  ASSERT_TRUE(gpus);
  EXPECT_TRUE(gpus->empty());
}

}  // namespace
}  // namespace hv::platform::linux
