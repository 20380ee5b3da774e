#pragma once

// Small kernel files read again and again (a process's stat line, an
// interface's counters) through descriptors kept open between reads and
// re-read with pread, which spares the path walk and the open and close of
// every read. A kept descriptor names one kernel object: once that object
// is gone, reading through it fails, and the file is opened again by its
// path (which may now name a new object, such as a reused pid). At most
// `budget` descriptors are kept; beyond it files are opened, read and
// closed. Not thread-safe: its owner serialises the calls.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace hv::platform::linux {

class KeptFiles {
 public:
  explicit KeptFiles(std::size_t budget) : budget_(budget) {}
  ~KeptFiles();
  KeptFiles(const KeptFiles&) = delete;
  KeptFiles& operator=(const KeptFiles&) = delete;

  // The whole file at `path` (resolved, absolute) in `out`; false when it
  // cannot be read or is empty.
  bool read(const std::string& path, std::string& out);
  // Closes the descriptors no read used since the previous sweep.
  void sweep();
  std::size_t size() const { return files_.size(); }

  // Half of the soft descriptor limit less `reserve`, so that the rest of
  // the application keeps room (0 when the limit is too small).
  static std::size_t budgetWithin(std::size_t reserve);

 private:
  struct Entry {
    int fd = -1;
    std::uint64_t lastUse = 0;
  };
  std::unordered_map<std::string, Entry> files_;
  std::size_t budget_;
  std::uint64_t generation_ = 1;
};

}  // namespace hv::platform::linux
