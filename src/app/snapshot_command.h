#pragma once

#include <cstdio>
#include <memory>

#include "app/command_line.h"
#include "model/user_defaults_store.h"

namespace hv::app {

// host-vitals --snapshot: runs the monitor without a display until every
// provider that exists delivered (or the timeout), writes the snapshot
// document to the file (atomically) or to `out`, and names on `err` the
// providers that delivered nothing. Returns the exit status: 0 written,
// 1 the document could not be encoded or written, 2 a bad --sysroot.
// Whether --sysroot names a directory; if not, says so with the usage line
// on `err` (the caller exits 2).
bool sysrootIsUsable(const CommandLine& command, std::FILE* err);

int runSnapshotCommand(const CommandLine& command, std::shared_ptr<model::UserDefaultsStore> defaults,
                       std::FILE* out, std::FILE* err);

}  // namespace hv::app
