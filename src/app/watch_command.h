#pragma once

#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "model/user_defaults_store.h"

namespace hv::app {

// host-vitals --watch: runs the monitor without a display and writes one
// compact snapshot document per commit, each on its own line, to the file
// (created or truncated, flushed line by line) or to `out`, until
// --duration passed or the process is interrupted (SIGINT, SIGTERM). With
// --interval the monitor samples at that interval; the user's settings are
// read but never written. Returns the exit status: 0 done, 1 the output
// could not be written or a document could not be encoded (the error is on
// `err`; a document that cannot be encoded is skipped, the run goes on), 2
// a bad --sysroot.
int runWatchCommand(const CommandLine& command, std::shared_ptr<model::UserDefaultsStore> defaults,
                    std::FILE* out, std::FILE* err);

}  // namespace hv::app
