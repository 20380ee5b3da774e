#pragma once

// The process services from procfs under a FileRoot:
//   listing      the numeric entries of /proc, in ascending pid order; a count
//                takes the listing and the fill that follows it returns that
//                same listing
//   task record  one read of /proc/[pid]/stat per call, encoded in the
//                record layout of process_library.h: start time = boot time
//                (/proc/stat btime) + start ticks, CPU times in clock ticks
//                (the rate "hw.tbfrequency" reports), resident size = pages
//                × page size
//   path         /proc/[pid]/exe, without a " (deleted)" suffix
//   short name   /proc/[pid]/comm
// A process that is gone, or whose files cannot be read, is a failure.
//
// Each process's stat file is kept open and re-read with pread (KeptFiles)
// within a budget of descriptors well inside the process's limit; beyond it
// files are opened, read and closed. A kept descriptor belongs to one
// process instance: once that process is gone it reads as an error and the
// pid's file is opened again (a new process under a reused pid), so a
// reused pid never reads the old one. Descriptors of processes that were
// not read in the last pass are closed at the next listing.
// Thread-safe (one mutex); meant for the process queue.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/file_root.h"
#include "platform/linux/kept_files.h"
#include "platform/process_library.h"

namespace hv::platform::linux {

struct ProcessLibraryOptions {
  std::uint64_t clockTicksPerSecond = 100;  // USER_HZ of the kernel that wrote the files
  std::uint64_t pageSizeBytes = 4096;
  // Most stat files kept open; absent: half of RLIMIT_NOFILE less 256.
  std::optional<std::size_t> openFileBudget;

  // The running system's values.
  static ProcessLibraryOptions current();
};

class LinuxProcessLibrary final : public ProcessLibrary {
 public:
  explicit LinuxProcessLibrary(FileRoot root, ProcessLibraryOptions options = ProcessLibraryOptions::current());
  ~LinuxProcessLibrary() override;
  LinuxProcessLibrary(const LinuxProcessLibrary&) = delete;
  LinuxProcessLibrary& operator=(const LinuxProcessLibrary&) = delete;

  int proc_listallpids(std::int32_t* buffer, int bufferSize) override;
  int proc_pidinfo(std::int32_t pid, int flavor, std::uint64_t arg, void* buffer, int bufferSize) override;
  int proc_pidpath(std::int32_t pid, char* buffer, std::uint32_t bufferSize) override;
  int proc_name(std::int32_t pid, char* buffer, std::uint32_t bufferSize) override;

  // Stat files currently kept open (for tests and benchmarks).
  std::size_t openStatFiles() const;

 private:
  void scan();  // fills listing_ from /proc
  // root + "/proc/<pid>" + file, built in a kept buffer (the hot path).
  const std::string& resolvedPIDPath(std::int32_t pid, const char* file);
  std::uint64_t bootTime();

  FileRoot root_;
  ProcessLibraryOptions options_;
  mutable std::mutex mutex_;
  std::vector<std::int32_t> listing_;
  bool listingFromCount_ = false;
  KeptFiles statFiles_;
  std::string statText_;
  std::string path_;
  std::optional<std::uint64_t> bootTime_;
};

}  // namespace hv::platform::linux
