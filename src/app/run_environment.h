#pragma once

// What every mode of host-vitals takes from its environment: the user's
// settings store and a usable --sysroot.

#include <cstdio>
#include <memory>
#include <string>

#include "model/user_defaults_store.h"

namespace hv::app {

// The user's settings file (JsonDefaultsStore at its XDG place); null when
// no home folder is known, so that the built-in defaults apply.
std::shared_ptr<model::UserDefaultsStore> userDefaultsStore();

// Whether `sysroot` is a directory; otherwise says so on `err` with the
// usage line (the caller exits 2).
bool checkSysroot(const std::string& sysroot, std::FILE* err);

}  // namespace hv::app
