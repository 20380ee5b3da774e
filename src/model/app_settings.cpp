/*
 * Keeps the settings in memory and in step with a store. Construction reads each key, replaces
 * missing or mistyped values with defaults and bounds the rest, without writing the result back: a
 * stored interval of 3 is used as 2 and remains 3 in the store. Setters take the opposite path,
 * from announcement to member to store, with no bounding on the way.
 */
#include "model/app_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hv::model {

std::string_view rawValue(Appearance appearance) {
  switch (appearance) {
    case Appearance::system:
      return "system";
    case Appearance::dark:
      return "dark";
    case Appearance::light:
      return "light";
  }
  // Reached only by a value outside the enumeration; dark is also the default when loading.
  return "dark";
}

namespace {

// A number convertible to a double: either numeric kind the store keeps.
std::optional<double> asDouble(const std::optional<StoredValue>& stored) {
  if (!stored) return std::nullopt;
  if (const auto* d = std::get_if<double>(&*stored)) return *d;
  // An interval of 2 may be stored as an integer, and it counts as 2.0.
  if (const auto* i = std::get_if<std::int64_t>(&*stored)) return static_cast<double>(*i);
  return std::nullopt;
}

// Yields a value only when the stored alternative is exactly T. Nothing is converted, so an
// integer 1 is not taken for true.
template <class T>
std::optional<T> as(const std::optional<StoredValue>& stored) {
  if (!stored) return std::nullopt;
  if (const auto* v = std::get_if<T>(&*stored)) return *v;
  return std::nullopt;
}

}  // namespace

double AppSettings::normalizedRefreshInterval(const std::optional<StoredValue>& stored) {
  const double value = asDouble(stored).value_or(0.5);
  // NaN and the infinities have no nearest entry and count as absent.
  if (!std::isfinite(value)) return 0.5;
  // Nearest offered interval; on a tie the earlier (smaller) entry wins
  // because a later one replaces the best only when strictly closer.
  double best = refreshIntervals.front();
  // For 3 the distances are 2.5, 2, 1, 2 and 7, which gives 2; for 7.5 both 5 and 10 are 2.5 away
  // and 5 stays. Anything below 0.5, negative numbers included, gives 0.5.
  for (std::size_t i = 1; i < refreshIntervals.size(); ++i) {
    if (std::abs(refreshIntervals[i] - value) < std::abs(best - value)) best = refreshIntervals[i];
  }
  return best;
}

std::int64_t AppSettings::normalizedHistoryLength(const std::optional<StoredValue>& stored) {
  // A stored 10 becomes 30 and 1000 becomes 300, but 120.0 held as a double is not an integer and
  // gives 90.
  return std::clamp<std::int64_t>(as<std::int64_t>(stored).value_or(90), 30, 300);
}

Appearance AppSettings::normalizedAppearance(const std::optional<StoredValue>& stored) {
  const std::string text = as<std::string>(stored).value_or("dark");
  // The match is exact, so "Light" or an unknown word gives dark.
  if (text == "system") return Appearance::system;
  if (text == "light") return Appearance::light;
  return Appearance::dark;
}

AppSettings::AppSettings(std::shared_ptr<UserDefaultsStore> defaults,
                         std::shared_ptr<AppearanceApplier> applier)
    : defaults_(std::move(defaults)), applier_(std::move(applier)) {
  // The store is used without a test here and in the setters, so it must not be null, unlike the
  // applier.
  refreshInterval_ = normalizedRefreshInterval(defaults_->value(refreshIntervalKey));
  historyLength_ = normalizedHistoryLength(defaults_->value(historyLengthKey));
  showMenuBar_ = as<bool>(defaults_->value(showMenuBarKey)).value_or(true);
  includePointToPointInterfaces_ =
      as<bool>(defaults_->value(includePointToPointInterfacesKey)).value_or(false);
  appearance_ = normalizedAppearance(defaults_->value(appearanceKey));
  if (applier_) applier_->apply(appearance_);
}

void AppSettings::setRefreshInterval(double seconds) {
  refreshIntervalWillChange.emit(seconds);
  refreshInterval_ = seconds;
  defaults_->setValue(refreshIntervalKey, StoredValue{seconds});
}

void AppSettings::setHistoryLength(std::int64_t samples) {
  historyLengthWillChange.emit(samples);
  historyLength_ = samples;
  defaults_->setValue(historyLengthKey, StoredValue{samples});
}

void AppSettings::setShowMenuBar(bool show) {
  showMenuBarWillChange.emit(show);
  showMenuBar_ = show;
  defaults_->setValue(showMenuBarKey, StoredValue{show});
}

void AppSettings::setIncludePointToPointInterfaces(bool include) {
  includePointToPointInterfacesWillChange.emit(include);
  includePointToPointInterfaces_ = include;
  defaults_->setValue(includePointToPointInterfacesKey, StoredValue{include});
}

void AppSettings::setAppearance(Appearance appearance) {
  appearanceWillChange.emit(appearance);
  appearance_ = appearance;
  // The view is copied into a std::string, the type that loading asks for.
  defaults_->setValue(appearanceKey, StoredValue{std::string(rawValue(appearance))});
  if (applier_) applier_->apply(appearance_);
}

}  // namespace hv::model
