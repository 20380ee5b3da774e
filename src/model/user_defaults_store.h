#pragma once

// The persisted key-value store behind AppSettings. Values keep their kind
// (a real number, a whole number, a boolean or a text), so that a stored value
// of the wrong kind can be recognised and ignored by the reader.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hv::model {

// A stored value. `OtherValue` stands for anything the store holds that is
// none of the four kinds (an array, an object, null): present, but never of
// the kind a setting expects.
struct OtherValue {
  bool operator==(const OtherValue&) const = default;
};
using StoredValue = std::variant<double, std::int64_t, bool, std::string, OtherValue>;

class UserDefaultsStore {
 public:
  virtual ~UserDefaultsStore() = default;
  // The value stored for `key`, absent when there is none.
  virtual std::optional<StoredValue> value(std::string_view key) const = 0;
  // Stores `value` for `key` and persists it at once.
  virtual void setValue(std::string_view key, const StoredValue& value) = 0;
};

}  // namespace hv::model
