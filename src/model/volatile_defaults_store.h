#pragma once

#include <map>
#include <string>

#include "model/user_defaults_store.h"

namespace hv::model {

// Settings held in memory only: for runs that must neither read nor write
// the user's settings file (tests, captured-tree runs).
class VolatileDefaultsStore final : public UserDefaultsStore {
 public:
  std::optional<StoredValue> value(std::string_view key) const override {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void setValue(std::string_view key, const StoredValue& value) override {
    values_[std::string(key)] = value;
  }

 private:
  std::map<std::string, StoredValue, std::less<>> values_;
};

}  // namespace hv::model
