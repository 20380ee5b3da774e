#include "model/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <vector>

namespace hv::model {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

unsigned char foldCase(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

std::size_t digitRunEnd(std::string_view s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

// Compares two digit runs by value without converting them, so runs of any
// length work: leading zeros are dropped, then the longer run is larger, then
// the digits decide.
std::strong_ordering compareDigitRuns(std::string_view a, std::string_view b) {
  const auto significant = [](std::string_view run) {
    const std::size_t first = run.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : run.substr(first);
  };
  a = significant(a);
  b = significant(b);
  if (a.size() != b.size()) return a.size() <=> b.size();
  const int c = a.compare(b);
  return c < 0 ? std::strong_ordering::less
               : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the byte
// there does not start one (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF).
std::size_t validUtf8Length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  std::size_t length = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

template <class Integer>
void appendInteger(std::string& out, Integer value) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

// One step of the path to a value, kept only so that an error can say where
// it happened; formatted only then.
struct PathStep {
  bool isElement = false;
  std::string_view name;  // a member's name
  std::size_t index = 0;  // an element's position
};

// Pretty: one member or element per line, indented. Compact: the same
// text without the line breaks, indentation and the space after colons.
class PrettyWriter {
 public:
  PrettyWriter(std::string& out, JsonLayout layout) : out_(out), compact_(layout == JsonLayout::compact) {}

  bool write(const JsonValue& value, std::size_t depth) {
    switch (value.kind()) {
      case JsonValue::Kind::text:
        appendJsonString(out_, value.textValue());
        return true;
      case JsonValue::Kind::boolean:
        out_ += value.booleanValue() ? "true" : "false";
        return true;
      case JsonValue::Kind::integer:
        appendInteger(out_, value.integerValue());
        return true;
      case JsonValue::Kind::unsignedInteger:
        appendInteger(out_, value.unsignedValue());
        return true;
      case JsonValue::Kind::number:
        if (!std::isfinite(value.numberValue())) return false;
        appendJsonDouble(out_, value.numberValue());
        return true;
      case JsonValue::Kind::array:
        return writeArray(value.elements(), depth);
      case JsonValue::Kind::object:
        return writeObject(value.members(), depth);
    }
    return false;
  }

  // Where the failing value sits: "cpu.perCoreUsage[3]".
  std::string failurePath() const {
    std::string path;
    for (const PathStep& step : path_) {
      if (step.isElement) {
        path += '[';
        appendInteger(path, step.index);
        path += ']';
      } else {
        if (!path.empty()) path += '.';
        path += step.name;
      }
    }
    return path.empty() ? std::string("the document") : path;
  }

 private:
  void indent(std::size_t depth) {
    if (!compact_) out_.append(2 * depth, ' ');
  }
  void open(char bracket) {
    out_ += bracket;
    if (!compact_) out_ += '\n';
  }
  void separate(bool last) {
    if (!last) out_ += ',';
    if (!compact_) out_ += '\n';
  }

  bool writeArray(const JsonArray& elements, std::size_t depth) {
    if (elements.empty()) {
      out_ += "[]";
      return true;
    }
    open('[');
    for (std::size_t i = 0; i < elements.size(); ++i) {
      indent(depth + 1);
      path_.push_back(PathStep{.isElement = true, .index = i});
      if (!write(elements[i], depth + 1)) return false;
      path_.pop_back();
      separate(i + 1 == elements.size());
    }
    indent(depth);
    out_ += ']';
    return true;
  }

  bool writeObject(const JsonObject& members, std::size_t depth) {
    if (members.empty()) {
      out_ += "{}";
      return true;
    }
    // One scratch list per depth, reused from object to object. Indexed
    // afresh after each nested write: a deeper object may grow order_.
    if (order_.size() <= depth) order_.resize(depth + 1);
    order_[depth].clear();
    for (const JsonMember& m : members) order_[depth].push_back(&m);
    std::sort(order_[depth].begin(), order_[depth].end(), [](const JsonMember* a, const JsonMember* b) {
      return compareMemberNames(a->name, b->name) < 0;
    });

    open('{');
    for (std::size_t i = 0; i < members.size(); ++i) {
      const JsonMember& m = *order_[depth][i];
      indent(depth + 1);
      appendJsonString(out_, m.name);
      out_ += compact_ ? ":" : ": ";
      path_.push_back(PathStep{.name = m.name});
      if (!write(m.value, depth + 1)) return false;
      path_.pop_back();
      separate(i + 1 == members.size());
    }
    indent(depth);
    out_ += '}';
    return true;
  }

  std::string& out_;
  bool compact_;
  std::vector<PathStep> path_;
  std::vector<std::vector<const JsonMember*>> order_;
};

}  // namespace

std::strong_ordering compareMemberNames(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      const std::size_t ia = digitRunEnd(a, i), jb = digitRunEnd(b, j);
      if (auto c = compareDigitRuns(a.substr(i, ia - i), b.substr(j, jb - j)); c != 0) return c;
      i = ia;
      j = jb;
      continue;
    }
    if (auto c = foldCase(a[i]) <=> foldCase(b[j]); c != 0) return c;
    ++i;
    ++j;
  }
  if (auto c = (a.size() - i) <=> (b.size() - j); c != 0) return c;
  return a <=> b;
}

Result<std::string, JsonWriteError> prettyJson(const JsonValue& value) { return writeJson(value, JsonLayout::pretty); }

Result<std::string, JsonWriteError> writeJson(const JsonValue& value, JsonLayout layout) {
  std::string out;
  out.reserve(4096);
  PrettyWriter writer(out, layout);
  if (!writer.write(value, 0)) {
    return JsonWriteError{writer.failurePath() + " is not a finite number"};
  }
  out += '\n';
  return out;
}

void appendJsonString(std::string& out, std::string_view value) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  // Bytes that need nothing are copied in runs; only the others stop a run.
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < value.size()) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (const std::size_t n = validUtf8Length(value, i); n > 0) {
        i += n;
        continue;
      }
    }
    out.append(value.substr(runStart, i - runStart));
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 0xF];
        } else {
          out += "\xEF\xBF\xBD";  // U+FFFD REPLACEMENT CHARACTER for a stray byte
        }
    }
    runStart = ++i;
  }
  out.append(value.substr(runStart));
  out += '"';
}

void appendJsonDouble(std::string& out, double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
  out += digits;
  if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace hv::model
