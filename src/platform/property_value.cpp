/*
 * Dictionaries are vectors searched from the front, and the typed getters answer only for the kind
 * stored, except that number() also converts integers.
 */
#include "platform/property_value.h"

namespace hv::platform {

void PropertyDictionary::set(PropertyKey key, PropertyValue value) {
  entries_.push_back(Entry{std::move(key), std::move(value)});
}

// Integer keys are passed over. The result points into entries_, so a later set() can invalidate
// it.
const PropertyValue* PropertyDictionary::find(std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (const std::string* text = entry.textKey(); text && *text == key) return &entry.value;
  }
  return nullptr;
}

// True for an empty dictionary.
bool PropertyDictionary::allKeysAreText() const {
  for (const Entry& entry : entries_) {
    if (!entry.textKey()) return false;
  }
  return true;
}

// Order counts: the same entries inserted in another order compare unequal.
bool PropertyDictionary::operator==(const PropertyDictionary& other) const {
  return entries_ == other.entries_;
}

std::optional<bool> PropertyValue::boolean() const {
  if (const bool* v = std::get_if<bool>(&storage)) return *v;
  return std::nullopt;
}

std::optional<std::int64_t> PropertyValue::integer() const {
  if (const std::int64_t* v = std::get_if<std::int64_t>(&storage)) return *v;
  return std::nullopt;
}

// Integers beyond 2^53 in magnitude may be rounded.
std::optional<double> PropertyValue::number() const {
  if (const std::int64_t* v = std::get_if<std::int64_t>(&storage)) return static_cast<double>(*v);
  if (const double* v = std::get_if<double>(&storage)) return *v;
  return std::nullopt;
}

}  // namespace hv::platform
