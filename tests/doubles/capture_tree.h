#pragma once

// A captured /proc + /sys tree made usable as a root. The captures keep
// their symbolic links as small files holding the link target (listed as
// "symlink" rows in the capture's MANIFEST*.tsv); this copies a capture to a
// scratch directory and turns those files back into real links, so the
// tree has sysfs's real shape: class entries that are links, ancestor
// loops, dangling links.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/doubles/temporary_tree.h"

namespace hv::testing {

class CaptureTree {
 public:
  // `capture`: "node_exporter" or "procfs/fixtures" (under
  // tests/fixtures/captures).
  explicit CaptureTree(const std::string& capture) {
    const std::filesystem::path captures = std::filesystem::path(HV_FIXTURES_DIR) / "captures";
    const std::filesystem::path source = captures / capture;
    tree_.copyFrom(source);
    // The manifest sits in the capture's top folder; its paths start below it.
    const std::filesystem::path top = captures / std::filesystem::path(capture).begin()->string();
    const std::filesystem::path prefix = std::filesystem::relative(source, top);
    for (const auto& entry : std::filesystem::directory_iterator(top)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("MANIFEST", 0) != 0) continue;
      std::ifstream manifest(entry.path());
      std::string line;
      while (std::getline(manifest, line)) {
        if (line.rfind("symlink\t", 0) != 0) continue;
        const auto a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
        std::filesystem::path path = line.substr(a + 1, b - a - 1);
        const std::string target = line.substr(c + 1);
        if (prefix != ".") {
          auto rel = std::filesystem::relative(path, prefix);
          if (rel.empty() || *rel.begin() == "..") continue;
          path = rel;
        }
        const auto where = std::filesystem::path(tree_.root()) / path;
        std::error_code ignored;
        std::filesystem::remove(where, ignored);
        std::filesystem::create_directories(where.parent_path());
        std::filesystem::create_symlink(target, where, ignored);
      }
    }
  }

  const std::string& root() const { return tree_.root(); }
  const TemporaryTree& tree() const { return tree_; }

 private:
  TemporaryTree tree_;
};

// `stat` (a /proc/stat text) with `userStep` added to the user counter and
// `idleStep` to the idle counter of every processor line; other lines kept.
inline std::string advancedProcStat(const std::string& stat, std::uint64_t userStep, std::uint64_t idleStep) {
  std::istringstream in(stat);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu", 0) != 0) {
      out << line << '\n';
      continue;
    }
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    out << name;
    std::uint64_t v;
    for (int i = 0; fields >> v; ++i) out << ' ' << (i == 0 ? v + userStep : i == 3 ? v + idleStep : v);
    out << '\n';
  }
  return out.str();
}

}  // namespace hv::testing
