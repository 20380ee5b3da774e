#pragma once

// A small map from interface name to a value, ordered by name (byte order),
// kept in one vector so that emptying it keeps its storage. Interfaces are
// few (tens), so binary search over a flat vector beats node-based maps and
// allocates nothing in steady state (interface names fit the short-string
// buffer).

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hv::providers {

template <class T>
class NameTable {
 public:
  using Entry = std::pair<std::string, T>;

  T* find(std::string_view name) {
    auto it = lowerBound(name);
    return it != entries_.end() && it->first == name ? &it->second : nullptr;
  }
  const T* find(std::string_view name) const { return const_cast<NameTable*>(this)->find(name); }
  bool contains(std::string_view name) const { return find(name) != nullptr; }

  // The value under `name`, inserted value-initialised when missing.
  T& operator[](std::string_view name) {
    auto it = lowerBound(name);
    if (it == entries_.end() || it->first != name) it = entries_.emplace(it, std::string(name), T{});
    return it->second;
  }
  void erase(std::string_view name) {
    auto it = lowerBound(name);
    if (it != entries_.end() && it->first == name) entries_.erase(it);
  }
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  typename std::vector<Entry>::iterator lowerBound(std::string_view name) {
    return std::lower_bound(entries_.begin(), entries_.end(), name,
                            [](const Entry& entry, std::string_view key) { return entry.first < key; });
  }
  std::vector<Entry> entries_;
};

}  // namespace hv::providers
