/*
 * Keeps settings and applied appearances in public members, so a test can seed them beforehand and
 * inspect them afterwards.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/app_settings.h"
#include "model/user_defaults_store.h"

namespace hv::testing {

// An in-memory user-defaults store that records every write.
class MemoryDefaultsStore final : public model::UserDefaultsStore {
 public:
  std::optional<model::StoredValue> value(std::string_view key) const override {
    auto it = values.find(std::string(key));
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  // `values` holds the latest value of a key, while `writes` grows in call order even when the
  // value is unchanged. Seeding `values` directly leaves no trace in `writes`.
  void setValue(std::string_view key, const model::StoredValue& v) override {
    values[std::string(key)] = v;
    writes.emplace_back(std::string(key), v);
  }

  std::map<std::string, model::StoredValue> values;
  std::vector<std::pair<std::string, model::StoredValue>> writes;
};

// Records every appearance applied.
class RecordingAppearanceApplier final : public model::AppearanceApplier {
 public:
  void apply(model::Appearance appearance) override { applied.push_back(appearance); }
  std::vector<model::Appearance> applied;
};

}  // namespace hv::testing
