#pragma once

// The five persisted user settings. Main thread only.
//
// Values are normalised when loaded, never when assigned: an assignment
// stores exactly what it is given (so an out-of-range value stays in force
// until the next launch), and every consumer bounds the numbers again where
// it uses them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "model/signal.h"
#include "model/user_defaults_store.h"

namespace hv::model {

enum class Appearance { system, dark, light };

inline constexpr std::array<Appearance, 3> allAppearances{Appearance::system, Appearance::dark,
                                                          Appearance::light};
std::string_view rawValue(Appearance appearance);

// Applies the appearance application-wide (follow the operating system,
// always dark, always light). The Qt layer implements it.
class AppearanceApplier {
 public:
  virtual ~AppearanceApplier() = default;
  virtual void apply(Appearance appearance) = 0;
};

class AppSettings {
 public:
  // The offered refresh intervals, seconds, in picker order.
  static constexpr std::array<double, 5> refreshIntervals{0.5, 1, 2, 5, 10};

  static constexpr std::string_view refreshIntervalKey = "refreshInterval";
  static constexpr std::string_view historyLengthKey = "historyLength";
  static constexpr std::string_view showMenuBarKey = "showMenuBar";
  static constexpr std::string_view includePointToPointInterfacesKey =
      "includePointToPointInterfaces";
  static constexpr std::string_view appearanceKey = "appearance";

  // Loads and normalises the five properties from `defaults`, then applies
  // the appearance. `applier` may be null where nothing shows an appearance
  // (the headless command line).
  AppSettings(std::shared_ptr<UserDefaultsStore> defaults,
              std::shared_ptr<AppearanceApplier> applier);

  const std::shared_ptr<UserDefaultsStore>& defaults() const { return defaults_; }

  double refreshInterval() const { return refreshInterval_; }
  std::int64_t historyLength() const { return historyLength_; }
  bool showMenuBar() const { return showMenuBar_; }
  bool includePointToPointInterfaces() const { return includePointToPointInterfaces_; }
  Appearance appearance() const { return appearance_; }

  // Each setter announces the new value to subscribers first (the getter
  // still returns the old value during the announcement), then stores it and
  // writes it to the store at once.
  void setRefreshInterval(double seconds);
  void setHistoryLength(std::int64_t samples);
  void setShowMenuBar(bool show);
  void setIncludePointToPointInterfaces(bool include);
  void setAppearance(Appearance appearance);

  // Change announcements; each slot receives the value being assigned.
  Signal<double> refreshIntervalWillChange;
  Signal<std::int64_t> historyLengthWillChange;
  Signal<bool> showMenuBarWillChange;
  Signal<bool> includePointToPointInterfacesWillChange;
  Signal<Appearance> appearanceWillChange;

  // The normalisation rules of loading, exposed for the store-independent
  // tests and for consumers that bound values again.
  static double normalizedRefreshInterval(const std::optional<StoredValue>& stored);
  static std::int64_t normalizedHistoryLength(const std::optional<StoredValue>& stored);
  static Appearance normalizedAppearance(const std::optional<StoredValue>& stored);

 private:
  std::shared_ptr<UserDefaultsStore> defaults_;
  std::shared_ptr<AppearanceApplier> applier_;
  double refreshInterval_ = 0.5;
  std::int64_t historyLength_ = 90;
  bool showMenuBar_ = true;
  bool includePointToPointInterfaces_ = false;
  Appearance appearance_ = Appearance::dark;
};

}  // namespace hv::model
