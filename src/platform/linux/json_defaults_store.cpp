#include "platform/linux/json_defaults_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "model/json_writer.h"
#include "platform/linux/posix_atomic_file_writer.h"

namespace hv::platform::linux {

namespace {

using nlohmann::json;

constexpr std::string_view settingsFile = "/host-vitals/settings.json";

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

// The members of a valid JSON object text, as the raw texts of each key and
// value, in file order. Precondition: json::accept(text) and the top level is
// an object, so the scan needs no error handling.
class TopLevelMembers {
 public:
  explicit TopLevelMembers(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte-order mark
  }

  template <class Fn>
  void forEach(Fn&& fn) {
    skipSpace();
    ++pos_;  // '{'
    for (;;) {
      skipSpace();
      if (text_[pos_] == '}') return;
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      const std::size_t keyStart = pos_;
      skipString();
      const std::string_view key = text_.substr(keyStart, pos_ - keyStart);
      skipSpace();
      ++pos_;  // ':'
      skipSpace();
      const std::size_t valueStart = pos_;
      skipValue();
      fn(key, text_.substr(valueStart, pos_ - valueStart));
    }
  }

 private:
  void skipSpace() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }
  void skipString() {
    ++pos_;  // opening quote
    while (text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
    ++pos_;
  }
  void skipValue() {
    const char c = text_[pos_];
    if (c == '"') return skipString();
    if (c == '{' || c == '[') {
      int depth = 0;
      do {
        const char d = text_[pos_];
        if (d == '"') {
          skipString();
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        if (d == '}' || d == ']') --depth;
        ++pos_;
      } while (depth > 0);
      return;
    }
    // A number or a literal: up to the next separator.
    while (pos_ < text_.size() && std::string_view(",}] \t\r\n").find(text_[pos_]) == std::string_view::npos) {
      ++pos_;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

model::StoredValue storedValue(const json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return model::OtherValue{};
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) return v.get<double>();
  if (v.is_string()) return v.get<std::string>();
  return model::OtherValue{};
}

// The JSON text of a value, of the same kind when read back: a double always
// has a fraction or an exponent ("2.0"), so it never reads back as a whole
// number. JSON has no form for a double that is not finite, nor for
// OtherValue; they are written as null, which reads back as OtherValue, so
// the next load treats them as absent, as it would the value itself.
std::string jsonText(const model::StoredValue& value) {
  std::string out;
  if (const auto* d = std::get_if<double>(&value)) {
    if (std::isfinite(*d)) {
      model::appendJsonDouble(out, *d);
    } else {
      out = "null";
    }
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *i);
    out.assign(buffer, end);
  } else if (const auto* b = std::get_if<bool>(&value)) {
    out = *b ? "true" : "false";
  } else if (const auto* s = std::get_if<std::string>(&value)) {
    model::appendJsonString(out, *s);
  } else {
    out = "null";
  }
  return out;
}

// Creates the folder holding `path` and any missing folder above it, each
// with mode 0700 (settings are the user's own). 0 or the failing errno.
int createParentFolders(const std::string& path) {
  const std::size_t last = path.rfind('/');
  if (last == std::string::npos || last == 0) return 0;
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == last) return 0;
  }
}

}  // namespace

std::optional<std::string> JsonDefaultsStore::defaultPath(const char* xdgConfigHome, const char* home) {
  // Relative values are invalid under the XDG rules and ignored.
  if (isAbsolute(xdgConfigHome)) return withoutTrailingSlashes(xdgConfigHome) + std::string(settingsFile);
  if (isAbsolute(home)) return withoutTrailingSlashes(home) + "/.config" + std::string(settingsFile);
  return std::nullopt;
}

std::optional<std::string> JsonDefaultsStore::defaultPath() {
  const char* home = std::getenv("HOME");
  std::string accountHome;
  if (!isAbsolute(home)) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::string buffer(16384, '\0');
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
      accountHome = found->pw_dir;
      home = accountHome.c_str();
    }
  }
  return defaultPath(std::getenv("XDG_CONFIG_HOME"), home);
}

JsonDefaultsStore::JsonDefaultsStore(std::string path, std::shared_ptr<const AtomicFileWriter> writer)
    : path_(std::move(path)), writer_(std::move(writer)) {
  if (!writer_) writer_ = std::make_shared<PosixAtomicFileWriter>();
  load();
}

void JsonDefaultsStore::load() {
  const std::optional<std::string> text = readWholeFile(path_);
  if (!text || !json::accept(*text)) return;
  if (!json::parse(*text, nullptr, false).is_object()) return;

  TopLevelMembers(*text).forEach([&](std::string_view rawKey, std::string_view rawValue) {
    const json key = json::parse(rawKey, nullptr, false);
    const json parsed = json::parse(rawValue, nullptr, false);
    if (!key.is_string() || parsed.is_discarded()) return;
    Member member{key.get<std::string>(), std::string(rawValue), storedValue(parsed)};
    // A key given twice: the later value counts, as for any JSON reader.
    for (Member& m : members_) {
      if (m.key == member.key) {
        m = std::move(member);
        return;
      }
    }
    members_.push_back(std::move(member));
  });
}

std::optional<model::StoredValue> JsonDefaultsStore::value(std::string_view key) const {
  for (const Member& m : members_) {
    if (m.key == key) return m.value;
  }
  return std::nullopt;
}

void JsonDefaultsStore::setValue(std::string_view key, const model::StoredValue& value) {
  Member* member = nullptr;
  for (Member& m : members_) {
    if (m.key == key) member = &m;
  }
  if (!member) member = &members_.emplace_back(Member{std::string(key), {}, value});
  member->value = value;
  member->json = jsonText(value);
  lastWriteError_ = save();
}

std::optional<FileWriteError> JsonDefaultsStore::save() const {
  if (const int error = createParentFolders(path_); error != 0) return fileWriteError(path_, error);
  std::string text = "{\n";
  for (std::size_t i = 0; i < members_.size(); ++i) {
    text += "  ";
    model::appendJsonString(text, members_[i].key);
    text += ": ";
    text += members_[i].json;
    text += i + 1 < members_.size() ? ",\n" : "\n";
  }
  text += "}\n";
  return writer_->write(path_, text);
}

}  // namespace hv::platform::linux
