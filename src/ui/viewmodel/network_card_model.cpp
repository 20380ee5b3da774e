/*
 * Turns one network sample into the card's strings, replacing absent optional facts with fixed
 * wording so that the view needs no checks of its own.
 */
#include "ui/viewmodel/network_card_model.h"

#include "ui/viewmodel/formatters.h"

namespace hv::ui::viewmodel {

std::string NetworkCardModel::subtitle(const model::NetworkStats& stats) {
  return stats.primaryInterfaceName ? "Active interface: " + *stats.primaryInterfaceName
                                    : std::string("No active interface");
}

NetworkCardContent NetworkCardModel::content(const model::NetworkStats& stats) {
  NetworkCardContent c;
  c.title = "Network";
  c.subtitle = subtitle(stats);
  c.download = Formatters::rate(stats.downloadBytesPerSecond);
  c.upload = Formatters::rate(stats.uploadBytesPerSecond);
  c.hostname = stats.hostname;
  // Only an absent address gets the replacement text; one that is present but empty stays empty.
  c.ipv4 = stats.primaryIPv4Address.value_or(notAssigned);
  c.ipv6 = stats.primaryIPv6Address.value_or(notAssigned);
  // Counts the whole list, not just the primary interface.
  c.interfaces = std::to_string(stats.interfaces.size());
  return c;
}

}  // namespace hv::ui::viewmodel
