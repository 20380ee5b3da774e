#pragma once

// A JSON value tree that refers to the texts it was built from: names and
// string values are views, so building a document from records copies no
// text. A tree must not outlive the data its views point into; build it and
// write it (json_writer.h) in one go.
//
// Members are kept in the order they were added; the writer puts them in
// document order. There is no null: an absent value is an absent member.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace hv::model {

struct JsonMember;

class JsonValue {
 public:
  enum class Kind : std::uint8_t { text, boolean, integer, unsignedInteger, number, array, object };

  // Named constructors, so that a literal or an integer never silently picks
  // another kind (a const char* would otherwise become a boolean).
  static JsonValue text(std::string_view value) {
    JsonValue v(Kind::text);
    v.text_ = value;
    return v;
  }
  static JsonValue boolean(bool value) {
    JsonValue v(Kind::boolean);
    v.scalar_.boolean = value;
    return v;
  }
  static JsonValue integer(std::int64_t value) {
    JsonValue v(Kind::integer);
    v.scalar_.integer = value;
    return v;
  }
  static JsonValue unsignedInteger(std::uint64_t value) {
    JsonValue v(Kind::unsignedInteger);
    v.scalar_.unsignedInteger = value;
    return v;
  }
  // A value that is not finite is accepted here and refused by the writer,
  // which names where it sits.
  static JsonValue number(double value) {
    JsonValue v(Kind::number);
    v.scalar_.number = value;
    return v;
  }
  static JsonValue array(std::vector<JsonValue> elements) {
    JsonValue v(Kind::array);
    v.elements_ = std::move(elements);
    return v;
  }
  static JsonValue object(std::vector<JsonMember> members);

  // Defined below, once JsonMember is complete (a vector's destructor needs
  // its element type whole).
  JsonValue(const JsonValue&);
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(const JsonValue&);
  JsonValue& operator=(JsonValue&&) noexcept;
  ~JsonValue();

  Kind kind() const { return kind_; }
  // Each accessor is meaningful for its own kind only.
  std::string_view textValue() const { return text_; }
  bool booleanValue() const { return scalar_.boolean; }
  std::int64_t integerValue() const { return scalar_.integer; }
  std::uint64_t unsignedValue() const { return scalar_.unsignedInteger; }
  double numberValue() const { return scalar_.number; }
  const std::vector<JsonValue>& elements() const { return elements_; }
  const std::vector<JsonMember>& members() const { return members_; }

 private:
  explicit JsonValue(Kind kind);

  // A plain tagged record rather than a variant: the vectors are empty (and
  // allocate nothing) for every other kind.
  Kind kind_;
  union Scalar {
    bool boolean;
    std::int64_t integer;
    std::uint64_t unsignedInteger;
    double number;
  } scalar_{.integer = 0};
  std::string_view text_;
  std::vector<JsonValue> elements_;
  std::vector<JsonMember> members_;
};

using JsonArray = std::vector<JsonValue>;

struct JsonMember {
  std::string_view name;
  JsonValue value;
};

using JsonObject = std::vector<JsonMember>;

inline JsonValue::JsonValue(Kind kind) : kind_(kind) {}
inline JsonValue::JsonValue(const JsonValue&) = default;
inline JsonValue::JsonValue(JsonValue&&) noexcept = default;
inline JsonValue& JsonValue::operator=(const JsonValue&) = default;
inline JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;
inline JsonValue::~JsonValue() = default;

inline JsonValue JsonValue::object(std::vector<JsonMember> members) {
  JsonValue v(Kind::object);
  v.members_ = std::move(members);
  return v;
}

}  // namespace hv::model
