#pragma once

// Writes JSON text: the snapshot document and the settings file are written
// by the system itself, not by a library, so that member order, number forms
// and escapes are exactly ours.

#include <compare>
#include <string>
#include <string_view>

#include "model/json_value.h"
#include "model/result.h"

namespace hv::model {

// The document order of member names: letter case is ignored and runs of
// digits compare by their numeric value ("item2" before "item10"). Names that
// are equal under those rules (only "a" and "A", or "01" and "1") fall back
// to byte order, so the order is total and the output deterministic.
std::strong_ordering compareMemberNames(std::string_view a, std::string_view b);

struct JsonWriteError {
  std::string message;
};

// The tree as pretty-printed text: one member or array element per line,
// two spaces per nesting level, members of every object in the order of
// compareMemberNames, a newline at the end. Fails when a number is not
// finite, naming where it sits ("cpu.perCoreUsage[3] is not a finite
// number"); nothing is returned then.
Result<std::string, JsonWriteError> prettyJson(const JsonValue& value);

// Pretty as above, or compact: the same members in the same order on one
// line, without indentation or spaces ({"a":1,"b":[true,2.5]}), then a
// newline; so a stream of compact documents has one per line.
enum class JsonLayout { pretty, compact };
Result<std::string, JsonWriteError> writeJson(const JsonValue& value, JsonLayout layout);

// `value` as a JSON string literal: quotes, backslash and control characters
// escaped, the solidus left as it is, valid UTF-8 passed through and each
// byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
void appendJsonString(std::string& out, std::string_view value);

// A finite double in the shortest form that reads back as the same double,
// always with a fraction or an exponent ("2.0", "0.5", "1e+20"), so that a
// reader keeping whole and real numbers apart sees a real number.
// Precondition: std::isfinite(value).
void appendJsonDouble(std::string& out, double value);

}  // namespace hv::model
