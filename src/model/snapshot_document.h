#pragma once

// The snapshot document: one SystemSnapshot as a pretty-printed UTF-8 JSON
// object whose members are the records' field names, in document order
// (compareMemberNames) within every object. Absent optional values are left
// out, never written as null; dates are ISO 8601 UTC texts in whole seconds;
// unsigned counts are written with all their digits; doubles in the shortest
// form that reads back as the same double.
//
// Both functions are pure and keep no state, so the export may call them on
// any thread.

#include <string>
#include <string_view>

#include "model/records.h"
#include "model/result.h"

namespace hv::model {

struct EncodingError {
  std::string message;  // names where it happened: "cpu.temperatureCelsius is not a finite number"
};

struct DecodingError {
  std::string message;  // "cpu.model is missing", "memory.totalBytes is not an unsigned integer"
};

// The document's bytes. A double that is not finite anywhere in the snapshot
// fails the whole encoding; no partial document is returned. Nothing else
// fails: text that is not valid UTF-8 has each stray byte replaced by U+FFFD.
// `compact`: the same document on one line (see JsonLayout), for streams of
// documents such as the command line's watch mode.
enum class SnapshotLayout { pretty, compact };
Result<std::string, EncodingError> encodedSnapshot(const SystemSnapshot& snapshot,
                                                   SnapshotLayout layout = SnapshotLayout::pretty);

// Reads a document of this form back. A missing required member or a member
// of the wrong JSON type is an error; absent optional members read as absent;
// members the records do not have are ignored.
Result<SystemSnapshot, DecodingError> decodedSnapshot(std::string_view document);

}  // namespace hv::model
