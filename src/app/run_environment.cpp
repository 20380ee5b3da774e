/*
 * Each call builds a new store object on the default path, so nothing is shared between callers.
 */
#include "app/run_environment.h"

#include "platform/linux/json_defaults_store.h"

namespace hv::app {

std::shared_ptr<model::UserDefaultsStore> userDefaultsStore() {
  using platform::linux::JsonDefaultsStore;
  if (auto path = JsonDefaultsStore::defaultPath()) return std::make_shared<JsonDefaultsStore>(*path);
  return nullptr;
}

}  // namespace hv::app
