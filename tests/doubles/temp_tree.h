#pragma once

// A scratch directory tree for tests that stand a small /proc or /sys in for
// the machine: files and links are written relative to the root, and the
// whole tree is removed when the object goes away.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace hv::testing {

class TempTree {
 public:
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hv-tree-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
  }
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(std::string_view relative) const { return root_ + "/" + std::string(relative); }

  // Writes `content` to `relative` (parents created), replacing it.
  void write(std::string_view relative, std::string_view content) const {
    const std::filesystem::path file = path(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  void link(std::string_view relative, std::string_view target) const {
    const std::filesystem::path file = path(relative);
    std::filesystem::create_directories(file.parent_path());
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::create_symlink(std::string(target), file);
  }
  void mkdir(std::string_view relative) const { std::filesystem::create_directories(path(relative)); }
  void remove(std::string_view relative) const {
    std::error_code ignored;
    std::filesystem::remove_all(path(relative), ignored);
  }

 private:
  std::string root_;
};

}  // namespace hv::testing
