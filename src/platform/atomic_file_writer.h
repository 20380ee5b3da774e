#pragma once

// Replacing a file's contents all at once: a reader of the path sees either
// the old contents or the new, never a part, and a failed write leaves the
// old file exactly as it was. Used for the settings file and the exported
// snapshot document. Thread-safe: implementations keep no state between
// calls, so the export may write on a background task.

#include <optional>
#include <string>
#include <string_view>

namespace hv::platform {

struct FileWriteError {
  // A sentence for the user, naming the file and the system's reason:
  // "Could not write “/x/y.json”: Not a directory".
  std::string message;
};

class AtomicFileWriter {
 public:
  virtual ~AtomicFileWriter() = default;
  // Writes `bytes` as the whole contents of `path` (created when missing).
  // Absent on success.
  virtual std::optional<FileWriteError> write(const std::string& path, std::string_view bytes) const = 0;
};

}  // namespace hv::platform
