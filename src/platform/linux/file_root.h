#pragma once

// Every file-based Linux source reads through a FileRoot: an absolute path
// such as "/proc/stat" is resolved under the root directory (default "/"), so
// a captured /proc + /sys + /etc tree can stand in for the machine.
//
// Symbolic links inside a captured tree may point to absolute targets that
// would escape the root (and realpath() would silently look at the host), so
// callers that follow links use readLink() and resolve the target themselves.
// Thread-safe: a FileRoot holds only its root path.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hv::platform::linux {

class FileRoot {
 public:
  explicit FileRoot(std::string root = "/");

  const std::string& root() const { return root_; }
  bool isHostRoot() const { return root_.empty(); }
  // `path` (absolute, as on the machine) under the root.
  std::string resolve(std::string_view path) const;

  // The whole file, at most `limit` bytes; absent when it cannot be opened
  // or read (missing, unreadable, a directory).
  std::optional<std::string> read(std::string_view path, std::size_t limit = 1 << 22) const;
  // Reads into `buffer` (kept between calls by the caller so a hot path does
  // not allocate); false when the file cannot be read.
  bool readInto(std::string_view path, std::string& buffer, std::size_t limit = 1 << 22) const;
  // The file's value: read() then text::trim() (NUL padding, newline, spaces).
  std::optional<std::string> readValue(std::string_view path) const;
  std::optional<std::int64_t> readInt(std::string_view path) const;
  std::optional<std::uint64_t> readUInt(std::string_view path) const;

  // Entry names of a directory, sorted, without "." and "..".
  std::vector<std::string> list(std::string_view directory) const;
  // The target text of a symbolic link, as stored.
  std::optional<std::string> readLink(std::string_view path) const;
  bool exists(std::string_view path) const;
  bool isDirectory(std::string_view path) const;

 private:
  std::string root_;  // without a trailing slash; empty for "/"
};

}  // namespace hv::platform::linux
