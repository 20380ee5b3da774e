#pragma once

// The user-defaults store as a JSON object in one file,
// $XDG_CONFIG_HOME/host-vitals/settings.json (by default
// ~/.config/host-vitals/settings.json). Main thread only, like AppSettings.
//
// Kinds stay apart: a JSON integer is a whole number (int64; one beyond its
// range is OtherValue), a number with a fraction or exponent is a double, and
// booleans and strings are themselves; arrays, objects and null are
// OtherValue. A file that is missing, unreadable, empty, not JSON or not an
// object holds no values, and is left exactly as it is until a value is next
// assigned.
//
// Every assignment writes the whole object at once through the atomic
// writer, creating the folder when missing (mode 0700). Members the
// application does not know are written back with their original text, so
// their values survive unchanged; a file that was not an object is replaced by
// one holding only the assigned keys. A failed write keeps the value in
// memory and is not reported to the user (settings have no error display);
// lastWriteError() says what happened.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/user_defaults_store.h"
#include "platform/atomic_file_writer.h"

namespace hv::platform::linux {

class JsonDefaultsStore final : public model::UserDefaultsStore {
 public:
  // The settings file of the XDG base directory rules: $XDG_CONFIG_HOME when
  // it is set to an absolute path, else $HOME/.config, else the account's
  // home folder; absent when none is known.
  static std::optional<std::string> defaultPath();
  // The same from given values (null for unset).
  static std::optional<std::string> defaultPath(const char* xdgConfigHome, const char* home);

  // Loads the file at `path` once; writes go through `writer`.
  explicit JsonDefaultsStore(std::string path, std::shared_ptr<const AtomicFileWriter> writer = nullptr);

  std::optional<model::StoredValue> value(std::string_view key) const override;
  void setValue(std::string_view key, const model::StoredValue& value) override;

  const std::string& path() const { return path_; }
  const std::optional<FileWriteError>& lastWriteError() const { return lastWriteError_; }

 private:
  struct Member {
    std::string key;
    std::string json;  // the value's JSON text, as read or as last written
    model::StoredValue value;
  };

  void load();
  std::optional<FileWriteError> save() const;

  std::string path_;
  std::shared_ptr<const AtomicFileWriter> writer_;
  std::vector<Member> members_;  // in file order; new keys at the end
  std::optional<FileWriteError> lastWriteError_;
};

}  // namespace hv::platform::linux
