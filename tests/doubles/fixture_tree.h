#pragma once

// A machine tree assembled in a temporary directory, for Linux
// implementations that read under a FileRoot.
//
// mirror() brings in a captured tree without copying its data: directories
// are made for real, files are symbolic links to the capture. The captures
// keep sysfs's own symbolic links as small files holding the link target
// ("../../devices/…/power_supply/BAT0"); mirror() turns those back into
// links, so the tree behaves like the sysfs it was taken from.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace hv::testing {

class FixtureTree {
 public:
  FixtureTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hv-tree-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~FixtureTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  FixtureTree(const FixtureTree&) = delete;
  FixtureTree& operator=(const FixtureTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& inside) const { return root_ + "/" + strip(inside); }

  // Mirrors the directory `source` (an absolute path on this machine) at
  // `inside` ("/sys", or "/" for a whole captured root).
  void mirror(const std::string& source, const std::string& inside) {
    namespace fs = std::filesystem;
    const fs::path target = path(inside);
    fs::create_directories(target);
    for (auto it = fs::recursive_directory_iterator(source); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path relative = it->path().lexically_relative(source);
      const fs::path at = target / relative;
      if (it->is_directory() && !it->is_symlink()) {
        fs::create_directories(at);
      } else if (auto link = storedLinkTarget(it->path())) {
        fs::create_symlink(*link, at);
      } else {
        fs::create_symlink(fs::absolute(it->path()), at);
      }
    }
  }

  void write(const std::string& inside, const std::string& content) {
    const std::filesystem::path p = path(inside);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  void link(const std::string& inside, const std::string& target) {
    const std::filesystem::path p = path(inside);
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::remove(p);
    std::filesystem::create_symlink(target, p);
  }
  void makeDirectory(const std::string& inside) { std::filesystem::create_directories(path(inside)); }
  void remove(const std::string& inside) { std::filesystem::remove_all(path(inside)); }

 private:
  static std::string strip(const std::string& inside) {
    std::size_t i = 0;
    while (i < inside.size() && inside[i] == '/') ++i;
    return inside.substr(i);
  }

  // The target of a link the capture stored as a file: a short single line
  // that is a relative path going up the tree.
  static std::optional<std::string> storedLinkTarget(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > 512) {
      return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string content = ss.str();
    if (content.rfind("../", 0) != 0 || content.find_first_of(std::string("\n\0 ", 3)) != std::string::npos) {
      return std::nullopt;
    }
    return content;
  }

  std::string root_;
};

}  // namespace hv::testing
