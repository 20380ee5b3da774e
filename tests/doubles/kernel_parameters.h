#pragma once

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "platform/kernel_parameters.h"

namespace hv::testing {

// Kernel parameters from a table. A value is stored as raw bytes, so a test
// can give a parameter any width. A text can be scripted to grow: each
// listed size is what the value becomes after the next read attempt.
class ScriptedKernelParameters final : public platform::KernelParameters {
 public:
  void setBytes(const std::string& name, std::string bytes) { values_[name] = std::move(bytes); }
  void setText(const std::string& name, const std::string& text) { setBytes(name, text + std::string(1, '\0')); }
  void setInt32(const std::string& name, std::int32_t v) { setBytes(name, std::string(reinterpret_cast<char*>(&v), 4)); }
  void setUInt64(const std::string& name, std::uint64_t v) { setBytes(name, std::string(reinterpret_cast<char*>(&v), 8)); }
  void remove(const std::string& name) { values_.erase(name); }
  // At each read (not probe) of `name`, the value first becomes the next of
  // `growth`: it grew between the caller's probe and its read.
  void growAfterReads(const std::string& name, std::vector<std::string> growth) { growth_[name] = std::move(growth); }
  // Every query of `name` fails with `error`.
  void failWith(const std::string& name, int error) { errors_[name] = error; }

  int reads(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = reads_.find(name);
    return it == reads_.end() ? 0 : it->second;
  }

  int valueByName(std::string_view name, void* value, std::size_t& length) const override {
    std::lock_guard lock(mutex_);
    const std::string key(name);
    if (auto e = errors_.find(key); e != errors_.end()) return e->second;
    auto it = values_.find(key);
    if (it == values_.end()) return platform::kernel_parameter_result::notFound;
    if (value == nullptr) {
      length = it->second.size();
      return 0;
    }
    ++reads_[key];
    if (auto g = growth_.find(key); g != growth_.end() && !g->second.empty()) {
      it->second = g->second.front();
      g->second.erase(g->second.begin());
    }
    const std::string& current = it->second;
    if (length < current.size()) return platform::kernel_parameter_result::noMemory;
    std::memcpy(value, current.data(), current.size());
    length = current.size();
    return 0;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::string> values_;
  mutable std::map<std::string, std::vector<std::string>> growth_;
  std::map<std::string, int> errors_;
  mutable std::map<std::string, int> reads_;
};

}  // namespace hv::testing
