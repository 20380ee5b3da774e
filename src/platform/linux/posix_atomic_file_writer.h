#pragma once

// AtomicFileWriter on POSIX files: the bytes go to a new temporary file in
// the target's folder (so the rename cannot cross file systems), which is
// flushed to the device and renamed over the target; the folder is flushed
// too so that the rename survives a crash. A new file gets mode 0644 (less
// the process's umask); a replaced file keeps its mode.
//
// The target path is used as given: a symbolic link at the path is replaced
// by the new file, not followed.

#include "platform/atomic_file_writer.h"

namespace hv::platform::linux {

class PosixAtomicFileWriter final : public AtomicFileWriter {
 public:
  std::optional<FileWriteError> write(const std::string& path, std::string_view bytes) const override;
};

// "Could not write “path”: <the system's text for errorNumber>".
FileWriteError fileWriteError(const std::string& path, int errorNumber);

}  // namespace hv::platform::linux
