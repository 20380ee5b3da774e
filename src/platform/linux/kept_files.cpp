/*
 * Keeps descriptors of repeatedly read files open, so a later read needs no new open. read serves
 * a path from its kept descriptor or opens it, and marks the entry with the current generation;
 * sweep closes entries not read since the previous sweep and starts the next generation. The map
 * owns the descriptors, so each erase is paired with a close.
 */
#include "platform/linux/kept_files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace hv::platform::linux {

namespace {

constexpr std::size_t firstReadSize = 4096;
constexpr std::size_t largestFile = 1 << 16;

// The whole file from offset 0; false on an error or an empty file.
bool preadAll(int fd, std::string& out) {
  out.resize(firstReadSize);
  std::size_t used = 0;
  while (true) {
    // An explicit offset leaves the descriptor's file position alone, so a kept one can be read
    // from the start again without seeking.
    const ssize_t n = ::pread(fd, out.data() + used, out.size() - used, static_cast<off_t>(used));
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return false;
    }
    used += static_cast<std::size_t>(n);
    // A buffer that is not filled is taken as the whole file. A full one doubles from 4096 up to
    // 65536, where reading stops and longer content is cut.
    if (n == 0 || used < out.size() || out.size() >= largestFile) break;
    out.resize(out.size() * 2);
  }
  out.resize(used);
  return used > 0;
}

}  // namespace

KeptFiles::~KeptFiles() {
  for (const auto& [path, entry] : files_) ::close(entry.fd);
}

bool KeptFiles::read(const std::string& path, std::string& out) {
  if (auto kept = files_.find(path); kept != files_.end()) {
    if (preadAll(kept->second.fd, out)) {
      kept->second.lastUse = generation_;
      return true;
    }
    // What the descriptor named is gone; the path may name something new.
    ::close(kept->second.fd);
    files_.erase(kept);
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = preadAll(fd, out);
  // With the budget used up the read still succeeds; the descriptor is just not kept.
  if (ok && files_.size() < budget_) {
    files_.emplace(path, Entry{fd, generation_});
  } else {
    ::close(fd);
  }
  return ok;
}

void KeptFiles::sweep() {
  for (auto it = files_.begin(); it != files_.end();) {
    if (it->second.lastUse == generation_) {
      ++it;
    } else {
      ::close(it->second.fd);
      it = files_.erase(it);
    }
  }
  ++generation_;
}

std::size_t KeptFiles::budgetWithin(std::size_t reserve) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  const std::size_t soft = limit.rlim_cur == RLIM_INFINITY ? (1u << 20) : static_cast<std::size_t>(limit.rlim_cur);
  // The guard also keeps the unsigned subtraction from wrapping. A soft limit of 1024 with a
  // reserve of 100 gives 512 - 100 = 412; with a reserve of 512 or more it gives 0, and nothing is
  // kept.
  return soft > 2 * reserve ? soft / 2 - reserve : 0;
}

}  // namespace hv::platform::linux
