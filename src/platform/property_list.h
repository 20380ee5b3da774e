#pragma once

// Property lists as the device registry hands them out (an accelerator's
// "PerformanceStatistics" and "model"): values typed like the platform's own
// (integer, floating-point number, boolean, text, bytes, nested
// dictionary), so a reader can tell an integer from a floating-point number
// and a boolean from both.
//
// Unlike the flat PropertyDictionary of property_dictionary.h, a property
// list nests, keeps its entries in insertion order (the order a reader walks
// it in, which decides which of two matching keys is found first) and may
// hold keys that are not text (here: integers), which readers expecting text
// keys leave out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hv::platform {

struct PropertyListValue;

using PropertyListKey = std::variant<std::string, std::int64_t>;
using PropertyListBytes = std::vector<std::uint8_t>;

class PropertyListDictionary {
 public:
  struct Entry;

  // The special members are defined below, once Entry is complete.
  PropertyListDictionary();
  PropertyListDictionary(const PropertyListDictionary&);
  PropertyListDictionary(PropertyListDictionary&&) noexcept;
  PropertyListDictionary& operator=(const PropertyListDictionary&);
  PropertyListDictionary& operator=(PropertyListDictionary&&) noexcept;
  ~PropertyListDictionary();

  // Appends an entry (an existing key is not replaced: the platform never
  // hands out a dictionary with a repeated key, and a double must not either).
  void set(PropertyListKey key, PropertyListValue value);
  // The value under a text key, or null.
  const PropertyListValue* find(std::string_view key) const;

  const std::vector<Entry>& entries() const;
  std::size_t size() const;
  bool empty() const;
  bool allKeysAreText() const;
  void clear();

  bool operator==(const PropertyListDictionary& other) const;

 private:
  std::vector<Entry> entries_;
};

struct PropertyListValue {
  using Storage = std::variant<bool, std::int64_t, double, std::string, PropertyListBytes, PropertyListDictionary>;
  Storage storage;

  PropertyListValue() : storage(false) {}
  PropertyListValue(bool v) : storage(v) {}
  PropertyListValue(int v) : storage(static_cast<std::int64_t>(v)) {}
  PropertyListValue(std::int64_t v) : storage(v) {}
  PropertyListValue(double v) : storage(v) {}
  PropertyListValue(std::string v) : storage(std::move(v)) {}
  PropertyListValue(const char* v) : storage(std::string(v)) {}
  PropertyListValue(PropertyListBytes v) : storage(std::move(v)) {}
  PropertyListValue(PropertyListDictionary v) : storage(std::move(v)) {}

  bool isBoolean() const { return std::holds_alternative<bool>(storage); }
  // A boolean value, absent for every other kind.
  std::optional<bool> boolean() const;
  // An integer value (not a boolean, not a floating-point number).
  std::optional<std::int64_t> integer() const;
  // Any number that is not a boolean, as a double.
  std::optional<double> number() const;
  const std::string* text() const { return std::get_if<std::string>(&storage); }
  const PropertyListBytes* bytes() const { return std::get_if<PropertyListBytes>(&storage); }
  const PropertyListDictionary* dictionary() const { return std::get_if<PropertyListDictionary>(&storage); }

  bool operator==(const PropertyListValue& other) const { return storage == other.storage; }
};

struct PropertyListDictionary::Entry {
  PropertyListKey key;
  PropertyListValue value;

  const std::string* textKey() const { return std::get_if<std::string>(&key); }
  bool operator==(const Entry& other) const { return key == other.key && value == other.value; }
};

inline PropertyListDictionary::PropertyListDictionary() = default;
inline PropertyListDictionary::PropertyListDictionary(const PropertyListDictionary&) = default;
inline PropertyListDictionary::PropertyListDictionary(PropertyListDictionary&&) noexcept = default;
inline PropertyListDictionary& PropertyListDictionary::operator=(const PropertyListDictionary&) = default;
inline PropertyListDictionary& PropertyListDictionary::operator=(PropertyListDictionary&&) noexcept = default;
inline PropertyListDictionary::~PropertyListDictionary() = default;
inline const std::vector<PropertyListDictionary::Entry>& PropertyListDictionary::entries() const { return entries_; }
inline std::size_t PropertyListDictionary::size() const { return entries_.size(); }
inline bool PropertyListDictionary::empty() const { return entries_.empty(); }
inline void PropertyListDictionary::clear() { entries_.clear(); }

}  // namespace hv::platform
