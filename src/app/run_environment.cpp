#include "app/run_environment.h"

#include <sys/stat.h>

#include "app/command_line.h"
#include "platform/linux/json_defaults_store.h"

namespace hv::app {

std::shared_ptr<model::UserDefaultsStore> userDefaultsStore() {
  using platform::linux::JsonDefaultsStore;
  if (auto path = JsonDefaultsStore::defaultPath()) return std::make_shared<JsonDefaultsStore>(*path);
  return nullptr;
}

bool checkSysroot(const std::string& sysroot, std::FILE* err) {
  struct stat st {};
  if (::stat(sysroot.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  std::fprintf(err, "host-vitals: --sysroot %s is not a directory\n%s\n", sysroot.c_str(), usageLine().c_str());
  return false;
}

}  // namespace hv::app
