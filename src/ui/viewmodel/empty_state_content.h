#pragma once

// What an empty-state placeholder shows: a headline, a symbol and a message.

#include <string>

namespace hv::ui::viewmodel {

struct EmptyStateContent {
  std::string title;
  std::string systemImage;
  std::string message;

  bool operator==(const EmptyStateContent&) const = default;
};

}  // namespace hv::ui::viewmodel
