/*
 * Runs one headless session and turns the state it ends with into a single document. The sysroot
 * is checked before a session exists; the loop then runs until the providers delivered or the
 * timeout passed, and the snapshot is encoded once after that. Providers still missing are
 * reported without affecting the exit status.
 */
#include "app/snapshot_command.h"

#include <sys/stat.h>

#include <string>

#include "app/headless_session.h"
#include "model/snapshot_document.h"
#include "platform/linux/posix_atomic_file_writer.h"

namespace hv::app {

namespace {

bool isDirectory(const std::string& path) {
  // stat follows symbolic links, so a link to a directory passes; a path that cannot be examined
  // counts as no directory.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool sysrootIsUsable(const CommandLine& command, std::FILE* err) {
  if (isDirectory(command.sysroot)) return true;
  std::fprintf(err, "host-vitals: --sysroot %s is not a directory\n%s\n", command.sysroot.c_str(),
               usageLine().c_str());
  return false;
}

int runSnapshotCommand(const CommandLine& command, std::shared_ptr<model::UserDefaultsStore> defaults,
                       std::FILE* out, std::FILE* err) {
  if (!sysrootIsUsable(command, err)) return 2;
  HeadlessSession session(SessionOptions{.sysroot = command.sysroot, .defaults = std::move(defaults)});
  const auto missing = session.runUntilDelivered(command.timeoutSeconds);
  const auto document = model::encodedSnapshot(session.monitor().dashboardState().snapshot);

  if (!missing.empty()) {
    std::string names;
    for (auto p : missing) names += (names.empty() ? "" : ", ") + std::string(sampling::providerName(p));
    std::fprintf(err, "host-vitals: no reading within %g s from: %s\n", command.timeoutSeconds, names.c_str());
  }
  if (!document) {
    std::fprintf(err, "host-vitals: the snapshot could not be encoded: %s\n", document.error().message.c_str());
    return 1;
  }
  if (command.output == "-") {
    const std::string& bytes = document.value();
    // The flush belongs to the test: bytes that fwrite accepted into the buffer can still fail on
    // their way out.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0) {
      std::fprintf(err, "host-vitals: could not write the snapshot to standard output\n");
      return 1;
    }
    return 0;
  }
  if (auto error = platform::linux::PosixAtomicFileWriter().write(command.output, document.value())) {
    std::fprintf(err, "host-vitals: %s\n", error->message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace hv::app
