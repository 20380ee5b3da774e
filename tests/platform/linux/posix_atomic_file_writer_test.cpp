/*
 * Checks that a write either replaces the whole target or leaves the directory as it was. Each
 * test works in its own temporary tree, writes through the writer, then looks at the contents and
 * at the list of entries, so a leftover temporary file fails the test. Success is an empty
 * optional; a failure carries a message with the path and the system's reason.
 */
#include "platform/linux/posix_atomic_file_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "tests/doubles/file_state.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::platform::linux {
namespace {

using testing::readFile;
using testing::TemporaryTree;
using testing::entriesUnder;

mode_t permissions(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// The umask can only be read by setting it, so it is set to 0 for a moment and put straight back.
// It belongs to the whole process.
mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

TEST(PosixAtomicFileWriter, CreatesAndReplacesWholeFilesLeavingNothingElse) {
  TemporaryTree dir;
  const std::string target = dir.path("/out.json").string();
  const PosixAtomicFileWriter writer;

  ASSERT_EQ(writer.write(target, "first"), std::nullopt);
  EXPECT_EQ(readFile(target), "first");
  // A new file gets 0644 less the umask: 0644 under 022, 0600 under 077.
  EXPECT_EQ(permissions(target), 0644 & ~currentUmask());

  // A replaced file keeps its own permissions.
  ::chmod(target.c_str(), 0600);
  const std::string large(3 << 20, 'x');
  ASSERT_EQ(writer.write(target, large), std::nullopt);
  EXPECT_EQ(readFile(target), large);
  EXPECT_EQ(permissions(target), 0600u);

  ASSERT_EQ(writer.write(target, ""), std::nullopt);
  EXPECT_EQ(readFile(target), "");
  EXPECT_EQ(entriesUnder(dir.root()), std::vector<std::string>{"out.json"});
}

TEST(PosixAtomicFileWriter, FailsWithTheSystemsReasonAndLeavesEverythingAsItWas) {
  TemporaryTree dir;
  dir.write("/plain", "keep me");
  ::mkdir(dir.path("/folder").string().c_str(), 0755);
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {dir.path("/plain/out.json").string(), "Not a directory"},
      {dir.path("/folder").string(), "Is a directory"},
      {dir.path("/missing/out.json").string(), "No such file or directory"},
  };
  const PosixAtomicFileWriter writer;
  for (const Case& c : cases) {
    const auto error = writer.write(c.path, "new");
    ASSERT_TRUE(error.has_value()) << c.path;
    EXPECT_EQ(error->message, "Could not write \u201C" + c.path + "\u201D: " + c.reason);
    EXPECT_EQ(readFile(dir.path("/plain").string()), "keep me");
    EXPECT_EQ(entriesUnder(dir.root()), (std::vector<std::string>{"folder", "plain"}));
  }
}

TEST(PosixAtomicFileWriter, AFailureMidWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
  TemporaryTree dir;
  const std::string target = dir.path("/out.json").string();
  dir.write("/out.json", "old contents");

  // The file-size limit makes the kernel refuse the write part way through
  // (EFBIG); its signal is ignored so that the call returns the error.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  // Only the soft limit is lowered, because a process without privileges may raise it again up to
  // the hard limit. The 65536-byte write below passes 4096 bytes and fails.
  small.rlim_cur = 4096;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit and the signal handler are restored before any check, since a failing ASSERT returns
  // at once and would leave the limit on later tests.
  const auto error = PosixAtomicFileWriter().write(target, std::string(1 << 16, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, "Could not write \u201C" + target + "\u201D: File too large");
  EXPECT_EQ(readFile(target), "old contents");
  EXPECT_EQ(entriesUnder(dir.root()), std::vector<std::string>{"out.json"});
}

}  // namespace
}  // namespace hv::platform::linux
