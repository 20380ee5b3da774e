#include "platform/linux/posix_atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace hv::platform::linux {

namespace {

// Temporary names are unique per process (a counter) and across processes
// (the process id and a random part); O_EXCL settles any remaining race.
std::string temporarySuffix() {
  static std::atomic<unsigned long long> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}()};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%lx.%llx.%llx", static_cast<unsigned long>(::getpid()),
                counter.fetch_add(1), static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFULL));
  return buffer;
}

}  // namespace

FileWriteError fileWriteError(const std::string& path, int errorNumber) {
  return FileWriteError{"Could not write \u201C" + path + "\u201D: " +
                        std::generic_category().message(errorNumber)};
}

std::optional<FileWriteError> PosixAtomicFileWriter::write(const std::string& path,
                                                           std::string_view bytes) const {
  const std::size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return fileWriteError(path, path.empty() ? ENOENT : EISDIR);

  // A replaced file keeps its permissions; a directory is never replaced.
  bool keepMode = false;
  mode_t mode = 0644;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return fileWriteError(path, EISDIR);
    if (S_ISREG(existing.st_mode)) {
      keepMode = true;
      mode = existing.st_mode & 07777;
    }
  }

  // Keep the temporary name within the file system's name limit.
  const std::string stem = "." + name.substr(0, 160) + ".";
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = directory + "/" + stem + temporarySuffix() + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) return fileWriteError(path, errno);
  }
  if (fd < 0) return fileWriteError(path, EEXIST);

  // From here on a failure removes the temporary file; the target has not
  // been touched until the rename, which either happens whole or not at all.
  const auto fail = [&](int errorNumber) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return fileWriteError(path, errorNumber);
  };

  if (keepMode && ::fchmod(fd, mode) != 0) return fail(errno);
  const char* data = bytes.data();
  std::size_t remaining = bytes.size();
  while (remaining > 0) {
    const ssize_t written = ::write(fd, data, remaining);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    data += written;
    remaining -= static_cast<std::size_t>(written);
  }
  if (::fsync(fd) != 0) return fail(errno);
  const int closed = ::close(fd);
  fd = -1;  // closed even when close() reports an error
  if (closed != 0) return fail(errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);

  // The new contents are in place; flushing the folder makes the rename
  // itself durable. A failure here cannot be undone and the file is whole,
  // so it is not reported as a failed write.
  if (const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return std::nullopt;
}

}  // namespace hv::platform::linux
