#pragma once

// The small property dictionaries some platform services hand out (a
// configuration store's values, device descriptions): text keys, values of a
// few plain kinds. A reader checks the kind of each value it uses, so a value
// of the wrong kind reads as missing.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace hv::platform {

using PropertyValue = std::variant<std::string, std::int64_t, double, bool>;
using PropertyDictionary = std::map<std::string, PropertyValue, std::less<>>;

}  // namespace hv::platform
