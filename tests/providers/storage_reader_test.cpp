/*
 * Runs StorageReader on scripted volumes and checks the order of the list, the record fields and
 * the cases where read() returns nothing instead of a shorter list. Volumes are first classified
 * as local and browsable, and details are requested for those that qualify. The reader keeps the
 * paths of its last good read, which lets it tell a volume that was shown before and is now
 * uncertain from a new one. A failed read leaves those paths alone. The last test checks natural
 * name comparison by itself.
 */
#include "providers/storage_reader.h"

#include <gtest/gtest.h>

#include "platform/localized_standard_compare.h"
#include "tests/doubles/mounted_volumes.h"

namespace hv::providers {
namespace {

using testing::ScriptedMountedVolumes;

// An absent list and an empty one both give an empty vector here, so tests for absence compare
// read() itself with nullopt.
std::vector<std::string> paths(const std::optional<std::vector<model::VolumeStats>>& list) {
  std::vector<std::string> out;
  if (list) {
    for (const auto& v : *list) out.push_back(v.path);
  }
  return out;
}

struct StorageReaderTest : ::testing::Test {
  // Declared before reader, whose initializer uses it. Both share the object, so a changed script
  // applies to the next read.
  std::shared_ptr<ScriptedMountedVolumes> volumes = std::make_shared<ScriptedMountedVolumes>();
  StorageReader reader{volumes};
};

TEST_F(StorageReaderTest, OrderRootThenInternalThenNaturalNames) {
  volumes->volumes = {
      ScriptedMountedVolumes::volume("/media/Backup", "Backup", 100, 10, false),
      ScriptedMountedVolumes::volume("/media/d10", "Disk 10", 100, 10, false),
      ScriptedMountedVolumes::volume("/media/d9", "disk 9", 100, 10, false),
      ScriptedMountedVolumes::volume("/srv/data", "Data", 100, 10, true),
      ScriptedMountedVolumes::volume("/", "System", 100, 10, true),
  };
  auto list = reader.read();
  EXPECT_EQ(volumes->lastOptions, platform::volumeEnumerationSkipHiddenVolumes);
  // Internal volumes come before the external ones, which are ordered by name, ignoring case and
  // comparing digits as numbers: "disk 9" precedes "Disk 10". Sorting by path would put /media/d10
  // before /media/d9.
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/", "/srv/data", "/media/Backup", "/media/d9", "/media/d10"}));
}

TEST_F(StorageReaderTest, RecordFieldsAndFallbackNames) {
  auto archive = ScriptedMountedVolumes::volume("/mnt/Archive", "", 1000, 5000, false);
  auto root = ScriptedMountedVolumes::volume("/", "", 1000, 400);
  // With neither a name nor a last path component, the path itself becomes the name.
  root.lastPathComponent = "";
  volumes->volumes = {archive, root};
  auto list = reader.read();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0], (model::VolumeStats{"/", "/", 1000, 400, true, false, false}));
  // Available above total is brought down to total; no name: the last path component.
  EXPECT_EQ((*list)[1], (model::VolumeStats{"Archive", "/mnt/Archive", 1000, 1000, false, true, false}));
}

TEST_F(StorageReaderTest, NonQualifyingVolumesAreSkippedWithoutDetails) {
  auto network = ScriptedMountedVolumes::volume("/mnt/nfs", "nfs", 100, 10);
  network.classification->isLocal = false;
  auto hiddenish = ScriptedMountedVolumes::volume("/run/user/1000/doc", "doc", 100, 10);
  hiddenish.classification->isBrowsable = false;
  // Local and browsable, so it passes classification and its details are read; only then does the
  // total of 0 exclude it.
  auto empty = ScriptedMountedVolumes::volume("/media/empty", "Empty", 0, 0);
  volumes->volumes = {network, hiddenish, empty, ScriptedMountedVolumes::volume("/", "Root", 100, 10)};
  EXPECT_EQ(paths(reader.read()), std::vector<std::string>{"/"});
  // Details only for the qualifying ones; a zero total is left out silently.
  EXPECT_EQ(volumes->detailsAskedFor, (std::vector<std::string>{"/media/empty", "/"}));
}

TEST_F(StorageReaderTest, UncertainClassificationAndIncompleteDetails) {
  const auto root = ScriptedMountedVolumes::volume("/", "Root", 100, 10);
  auto usb = ScriptedMountedVolumes::volume("/media/usb", "USB", 100, 10, false);
  volumes->volumes = {root, usb};
  // This good read stores both paths, and the steps below depend on /media/usb being among them.
  ASSERT_EQ(paths(reader.read()), (std::vector<std::string>{"/", "/media/usb"}));

  // A volume shown last time cannot be classified now: no list, paths kept.
  volumes->volumes[1].classification.reset();
  EXPECT_EQ(reader.read(), std::nullopt);
  EXPECT_EQ(reader.lastEligiblePaths().count("/media/usb"), 1u);
  // Same with a missing browsable value.
  volumes->volumes[1].classification = platform::VolumeClassification{true, std::nullopt};
  EXPECT_EQ(reader.read(), std::nullopt);

  // The volume is gone: the next good read replaces the paths.
  volumes->volumes = {root};
  EXPECT_EQ(paths(reader.read()), std::vector<std::string>{"/"});
  // Forgetting the path here is what makes the same volume count as new in the next step.
  EXPECT_EQ(reader.lastEligiblePaths().count("/media/usb"), 0u);

  // A new volume whose classification fails, while others qualify: listed without it.
  auto fresh = usb;
  fresh.classification.reset();
  volumes->volumes = {root, fresh};
  EXPECT_EQ(paths(reader.read()), std::vector<std::string>{"/"});

  // Every classification fails: absent.
  auto rootUnclassified = root;
  rootUnclassified.classification.reset();
  volumes->volumes = {rootUnclassified, fresh};
  EXPECT_EQ(reader.read(), std::nullopt);

  // An eligible volume without a read-only value, or whose detail read fails: absent.
  auto noReadOnly = root;
  // The volume still qualifies, so a gap in its details makes the whole list absent instead of
  // dropping the volume from it.
  noReadOnly.details->isReadOnly.reset();
  volumes->volumes = {noReadOnly};
  EXPECT_EQ(reader.read(), std::nullopt);
  auto noDetails = root;
  noDetails.details.reset();
  volumes->volumes = {noDetails};
  EXPECT_EQ(reader.read(), std::nullopt);
  auto negativeAvailable = root;
  // A negative amount is rejected, unlike one above the total, which is reduced to the total.
  negativeAvailable.details->availableCapacity = -1;
  volumes->volumes = {negativeAvailable};
  EXPECT_EQ(reader.read(), std::nullopt);
}

TEST_F(StorageReaderTest, NoVolumesOrNoEnumeration) {
  volumes->volumes = {ScriptedMountedVolumes::volume("/", "Root", 100, 10)};
  ASSERT_TRUE(reader.read());
  volumes->enumerationAvailable = false;
  EXPECT_EQ(reader.read(), std::nullopt);
  // Failing to enumerate says nothing about the volumes, so the stored path stays. An enumeration
  // that succeeds with no volumes is a real answer: an empty list, and the paths are cleared.
  EXPECT_EQ(reader.lastEligiblePaths().size(), 1u);
  volumes->enumerationAvailable = true;
  volumes->volumes.clear();
  EXPECT_EQ(reader.read(), std::vector<model::VolumeStats>{});
  EXPECT_TRUE(reader.lastEligiblePaths().empty());
}

TEST(LocalizedStandardCompare, CaseInsensitiveWithNumericRuns) {
  struct Case {
    std::string a, b;
    int sign;
  };
  // Leading zeros do not count, so "Disk 09" equals "Disk 9". The long digit runs exceed 64 bits,
  // so they cannot be compared by converting them to a built-in integer of that size.
  const std::vector<Case> cases = {
      {"Disk 9", "Disk 10", -1}, {"disk", "Disk", 0},     {"a", "B", -1},       {"Disk 09", "Disk 9", 0},
      {"x2y", "x10", -1},        {"abc", "abcd", -1},     {"10", "9", 1},       {"", "a", -1},
      {"Vol 100000000000000000000", "Vol 99999999999999999999", 1},
  };
  for (const Case& c : cases) {
    const int r = platform::localizedStandardCompare(c.a, c.b);
    // Reduces the result to -1, 0 or 1, as only its sign matters.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace hv::providers
