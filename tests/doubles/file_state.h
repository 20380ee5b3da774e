#pragma once

// What a file test looks at after the code under test ran: a file's bytes,
// its modification time, and every entry left in a folder.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hv::testing {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The modification time in nanoseconds; -1 when the file is missing.
inline long long modificationTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
}

// Moves the modification time a day back, so that any rewrite shows.
inline void ageFile(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  times[1].tv_sec -= 86'400;
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Every entry under `folder`, as relative paths, sorted.
inline std::vector<std::string> entriesUnder(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    names.push_back(std::filesystem::relative(e.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace hv::testing
