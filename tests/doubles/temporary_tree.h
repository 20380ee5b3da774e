#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace hv::testing {

// A scratch directory tree that stands in for a machine's root: files are
// written under it by their absolute machine path; removed when destroyed.
class TemporaryTree {
 public:
  TemporaryTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hv-tree-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~TemporaryTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TemporaryTree(const TemporaryTree&) = delete;
  TemporaryTree& operator=(const TemporaryTree&) = delete;

  const std::string& root() const { return root_; }
  std::filesystem::path path(std::string_view machinePath) const {
    return std::filesystem::path(root_) / std::filesystem::path(machinePath).relative_path();
  }

  void write(std::string_view machinePath, std::string_view content) const {
    const auto p = path(machinePath);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }
  void mkdir(std::string_view machinePath) const { std::filesystem::create_directories(path(machinePath)); }
  // A symbolic link at `machinePath` with the target text as given.
  void symlink(std::string_view target, std::string_view machinePath) const {
    const auto p = path(machinePath);
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::create_symlink(std::string(target), p);
  }
  // Copies a whole captured tree (links copied as links) under this root.
  void copyFrom(const std::filesystem::path& source) const {
    std::filesystem::copy(source, root_,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks |
                              std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::string root_;
};

}  // namespace hv::testing
