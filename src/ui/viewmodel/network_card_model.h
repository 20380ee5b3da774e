#pragma once

// The network card's texts: the summed rates and the primary interface's
// facts.

#include <string>

#include "model/records.h"
#include "ui/viewmodel/vitals_theme.h"

namespace hv::ui::viewmodel {

struct NetworkCardContent {
  std::string title;
  std::string subtitle;  // "Active interface: eth0" or "No active interface"
  std::string download;  // rate texts
  std::string upload;
  std::string hostname;
  std::string ipv4;
  std::string ipv6;
  std::string interfaces;  // the count of reported interfaces
  bool operator==(const NetworkCardContent&) const = default;
};

struct NetworkCardModel {
  NetworkCardModel() = delete;

  static constexpr const char* symbol = "network";
  static constexpr Color accent = VitalsTheme::green;
  static constexpr Color downloadColor = VitalsTheme::green;
  static constexpr Color uploadColor = VitalsTheme::orange;
  static constexpr const char* notAssigned = "Not assigned";

  static std::string subtitle(const model::NetworkStats& stats);
  static NetworkCardContent content(const model::NetworkStats& stats);
};

}  // namespace hv::ui::viewmodel
