/*
 * Maps machine paths to paths under a chosen root and wraps the POSIX calls that read them.
 * resolve does the mapping for every access, and the value readers all go through read, which
 * itself wraps readInto. Failures come back as an absent value, false or an empty list, without
 * the errno.
 */
#include "platform/linux/file_root.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/text.h"

namespace hv::platform::linux {

// "/" becomes empty and "/tmp/tree//" becomes "/tmp/tree", so resolve can join without doubling
// the slash and isHostRoot can test for an empty string.
FileRoot::FileRoot(std::string root) : root_(std::move(root)) {
  while (!root_.empty() && root_.back() == '/') root_.pop_back();
}

std::string FileRoot::resolve(std::string_view path) const {
  std::string out;
  out.reserve(root_.size() + path.size() + 1);
  out = root_;
  if (path.empty() || path.front() != '/') out.push_back('/');
  out.append(path);
  return out;
}

bool FileRoot::readInto(std::string_view path, std::string& buffer, std::size_t limit) const {
  buffer.clear();
  const std::string full = resolve(path);
  const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Most kernel files are small and report size 0, so read in chunks until
  // end of file rather than trusting st_size.
  std::size_t used = 0;
  bool ok = true;
  while (used < limit) {
    // Room grows from 4096 bytes by doubling, capped at limit: 4096, 8192, 16384 when each read
    // fills the buffer. Since used is below limit here, the read size is never zero, so a result
    // of 0 can only mean end of file. A file longer than limit is cut there and still counts as a
    // success.
    if (buffer.size() < used + 4096) buffer.resize(std::min(limit, used + std::max<std::size_t>(4096, used)));
    const ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Drops the unused tail on success and any partial content on failure.
  buffer.resize(ok ? used : 0);
  return ok;
}

std::optional<std::string> FileRoot::read(std::string_view path, std::size_t limit) const {
  std::string buffer;
  if (!readInto(path, buffer, limit)) return std::nullopt;
  return buffer;
}

std::optional<std::string> FileRoot::readValue(std::string_view path) const {
  auto content = read(path, 1 << 16);
  if (!content) return std::nullopt;
  return std::string(text::trim(*content));
}

std::optional<std::int64_t> FileRoot::readInt(std::string_view path) const {
  auto content = read(path, 4096);
  if (!content) return std::nullopt;
  return text::parseInt(*content);
}

std::optional<std::uint64_t> FileRoot::readUInt(std::string_view path) const {
  auto content = read(path, 4096);
  if (!content) return std::nullopt;
  return text::parseUInt(*content);
}

std::vector<std::string> FileRoot::list(std::string_view directory) const {
  std::vector<std::string> names;
  const std::string full = resolve(directory);
  DIR* dir = ::opendir(full.c_str());
  // A directory that cannot be opened looks the same to the caller as an empty one.
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  ::closedir(dir);
  // readdir gives no order of its own. This one is bytewise, so callers that need numeric order
  // sort again.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> FileRoot::readLink(std::string_view path) const {
  const std::string full = resolve(path);
  std::string target(256, '\0');
  while (true) {
    const ssize_t n = ::readlink(full.c_str(), target.data(), target.size());
    if (n < 0) return std::nullopt;
    // readlink cuts a long target silently and adds no terminator, so a completely full buffer may
    // be incomplete and is retried at twice the size. A 300-byte target fills 256, then fits in
    // 512.
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    if (target.size() >= (1u << 16)) return std::nullopt;
    target.resize(target.size() * 2);
  }
}

bool FileRoot::exists(std::string_view path) const {
  struct stat st {};
  // stat follows links, so a dangling link does not exist by this test.
  return ::stat(resolve(path).c_str(), &st) == 0;
}

bool FileRoot::isDirectory(std::string_view path) const {
  struct stat st {};
  return ::stat(resolve(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace hv::platform::linux
