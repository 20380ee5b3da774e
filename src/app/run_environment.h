#pragma once

// The user's settings store, which every mode of host-vitals reads.

#include <memory>

#include "model/user_defaults_store.h"

namespace hv::app {

// The user's settings file (JsonDefaultsStore at its XDG place); null when
// no home folder is known, so that the built-in defaults apply.
std::shared_ptr<model::UserDefaultsStore> userDefaultsStore();

}  // namespace hv::app
