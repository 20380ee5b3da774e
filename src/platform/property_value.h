#pragma once

// The property values that platform services hand out in dictionaries: a
// configuration store's values, a power source's description, an
// accelerator's "PerformanceStatistics" and "model". Typed like the
// platform's own values (integer, floating-point number, boolean, text,
// bytes, nested dictionary) so a reader can tell an integer from a
// floating-point number and a boolean from both.
//
// A dictionary keeps its entries in insertion order; that order is the
// dictionary's iteration order wherever a reader walks one (it decides which
// of two matching keys is found first). Keys are normally text; a platform
// may also use keys of another kind (here: integers), which readers that
// expect text keys leave out.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hv::platform {

struct PropertyValue;

using PropertyKey = std::variant<std::string, std::int64_t>;
using PropertyBytes = std::vector<std::uint8_t>;

class PropertyDictionary {
 public:
  struct Entry;

  // The special members are defined below, once Entry is complete.
  PropertyDictionary();
  // Entries in the order given: {{"PrimaryInterface", "eth0"}}.
  PropertyDictionary(std::initializer_list<std::pair<std::string, PropertyValue>> entries);
  PropertyDictionary(const PropertyDictionary&);
  PropertyDictionary(PropertyDictionary&&) noexcept;
  PropertyDictionary& operator=(const PropertyDictionary&);
  PropertyDictionary& operator=(PropertyDictionary&&) noexcept;
  ~PropertyDictionary();

  // Appends an entry (an existing key is not replaced: the platform never
  // hands out a dictionary with a repeated key, and a double must not either).
  void set(PropertyKey key, PropertyValue value);
  // The value under a text key, or null.
  const PropertyValue* find(std::string_view key) const;

  const std::vector<Entry>& entries() const;
  std::size_t size() const;
  bool empty() const;
  bool allKeysAreText() const;
  void clear();

  bool operator==(const PropertyDictionary& other) const;

 private:
  std::vector<Entry> entries_;
};

struct PropertyValue {
  using Storage = std::variant<bool, std::int64_t, double, std::string, PropertyBytes, PropertyDictionary>;
  Storage storage;

  PropertyValue() : storage(false) {}
  PropertyValue(bool v) : storage(v) {}
  PropertyValue(int v) : storage(static_cast<std::int64_t>(v)) {}
  PropertyValue(std::int64_t v) : storage(v) {}
  PropertyValue(double v) : storage(v) {}
  PropertyValue(std::string v) : storage(std::move(v)) {}
  PropertyValue(const char* v) : storage(std::string(v)) {}
  PropertyValue(PropertyBytes v) : storage(std::move(v)) {}
  PropertyValue(PropertyDictionary v) : storage(std::move(v)) {}

  bool isBoolean() const { return std::holds_alternative<bool>(storage); }
  // A boolean value, absent for every other kind.
  std::optional<bool> boolean() const;
  // An integer value (not a boolean, not a floating-point number).
  std::optional<std::int64_t> integer() const;
  // Any number that is not a boolean, as a double.
  std::optional<double> number() const;
  const std::string* text() const { return std::get_if<std::string>(&storage); }
  const PropertyBytes* bytes() const { return std::get_if<PropertyBytes>(&storage); }
  const PropertyDictionary* dictionary() const { return std::get_if<PropertyDictionary>(&storage); }

  bool operator==(const PropertyValue& other) const { return storage == other.storage; }
};

struct PropertyDictionary::Entry {
  PropertyKey key;
  PropertyValue value;

  const std::string* textKey() const { return std::get_if<std::string>(&key); }
  bool operator==(const Entry& other) const { return key == other.key && value == other.value; }
};

inline PropertyDictionary::PropertyDictionary() = default;
inline PropertyDictionary::PropertyDictionary(std::initializer_list<std::pair<std::string, PropertyValue>> entries) {
  for (const auto& [key, value] : entries) set(key, value);
}
inline PropertyDictionary::PropertyDictionary(const PropertyDictionary&) = default;
inline PropertyDictionary::PropertyDictionary(PropertyDictionary&&) noexcept = default;
inline PropertyDictionary& PropertyDictionary::operator=(const PropertyDictionary&) = default;
inline PropertyDictionary& PropertyDictionary::operator=(PropertyDictionary&&) noexcept = default;
inline PropertyDictionary::~PropertyDictionary() = default;
inline const std::vector<PropertyDictionary::Entry>& PropertyDictionary::entries() const { return entries_; }
inline std::size_t PropertyDictionary::size() const { return entries_.size(); }
inline bool PropertyDictionary::empty() const { return entries_.empty(); }
inline void PropertyDictionary::clear() { entries_.clear(); }

}  // namespace hv::platform
