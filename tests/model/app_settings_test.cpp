/*
 * Checks how AppSettings turns stored values into settings and how its setters announce, store and
 * apply new ones. Each test builds the settings over an in-memory store and a recording applier,
 * then compares the getters, the store's contents and writes, and the list of applied appearances.
 * Correction of odd values belongs to loading: a setter keeps and stores what it is given, so a
 * test of snapping or clamping has to put the value in the store first and then load.
 */
#include "model/app_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>

#include "tests/doubles/memory_defaults_store.h"

namespace hv::model {
namespace {

using testing::MemoryDefaultsStore;
using testing::RecordingAppearanceApplier;

// NaN is unordered against every number and an infinity is equally far from all offered intervals,
// so neither has a nearest one. The refresh interval cases expect the default for them.
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// The two doubles behind one AppSettings. The initialisers make a new pair for each Loaded, so a
// table case never sees values left by another. Loading twice from the same Loaded shows what a
// second start would find in the store.
struct Loaded {
  std::shared_ptr<MemoryDefaultsStore> store = std::make_shared<MemoryDefaultsStore>();
  std::shared_ptr<RecordingAppearanceApplier> applier = std::make_shared<RecordingAppearanceApplier>();
};

// `l` is const, so its pointers are copied, not moved out, and the test can still look into the
// store and applier afterwards.
AppSettings load(const Loaded& l) { return AppSettings(l.store, l.applier); }

// `nullopt` leaves the key absent, which is a different case from a value of the wrong kind. The
// value goes straight into the map, past any setter, so a test can plant values that no setter
// would store, such as text under a numeric key.
AppSettings loadWith(const Loaded& l, std::string_view key, std::optional<StoredValue> stored) {
  if (stored) l.store->values[std::string(key)] = *stored;
  return load(l);
}

TEST(AppSettings, AnEmptyStoreGivesTheDefaultsAndAppliesDarkOnce) {
  const Loaded l;
  const AppSettings s = load(l);
  EXPECT_EQ(s.refreshInterval(), 0.5);
  EXPECT_EQ(s.historyLength(), 90);
  EXPECT_TRUE(s.showMenuBar());
  EXPECT_FALSE(s.includePointToPointInterfaces());
  EXPECT_EQ(s.appearance(), Appearance::dark);
  // Comparing the whole list checks the count too: applying a default first and the loaded value
  // after it would give two entries and fail.
  EXPECT_EQ(l.applier->applied, std::vector<Appearance>{Appearance::dark});
  EXPECT_TRUE(l.store->writes.empty());  // loading never writes
}

TEST(AppSettings, RefreshIntervalSnapsToTheNearestOfferedIntervalSmallerOnATie) {
  // The expected results are 0.5, 1, 2, 5 and 10. 7.6 is 2.6 from 5 and 2.4 from 10, so it gives
  // 10; 0.75 is 0.25 from both 0.5 and 1, so the smaller wins. Finite numbers beyond the ends land
  // on the nearest end, while non-finite and non-numeric values give the default.
  const std::pair<std::optional<StoredValue>, double> cases[] = {
      {std::nullopt, 0.5},
      {StoredValue{3.0}, 2},   // 1 from 2, 2 from 5
      {StoredValue{3.5}, 2},   // tie
      {StoredValue{7.6}, 10},
      {StoredValue{-4.0}, 0.5},
      {StoredValue{0.75}, 0.5},  // tie
      {StoredValue{1.5}, 1},     // tie
      {StoredValue{7.5}, 5},     // tie
      {StoredValue{1000.0}, 10},
      {StoredValue{nan}, 0.5},
      {StoredValue{inf}, 0.5},
      {StoredValue{-inf}, 0.5},
      {StoredValue{std::int64_t{2}}, 2},  // a whole number is a number too
      {StoredValue{std::int64_t{4}}, 5},
      {StoredValue{std::string("2")}, 0.5},
      {StoredValue{OtherValue{}}, 0.5},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The index goes into the failure message because many rows share the expected value 0.5.
    const auto& [stored, expected] = cases[i];
    EXPECT_EQ(loadWith(Loaded{}, AppSettings::refreshIntervalKey, stored).refreshInterval(), expected)
        << "case " << i;
  }
}

TEST(AppSettings, HistoryLengthIsAWholeNumberClampedTo30Through300) {
  // The kind is judged before the range: an integer of -5 is clamped to 30, but 45.0 gives the
  // default 90 although 45 would be in range. This is stricter than the refresh interval, which
  // takes integers and reals alike.
  const std::pair<std::optional<StoredValue>, std::int64_t> cases[] = {
      {std::nullopt, 90},
      {StoredValue{std::int64_t{10}}, 30},
      {StoredValue{std::int64_t{-5}}, 30},
      {StoredValue{std::int64_t{30}}, 30},
      {StoredValue{std::int64_t{45}}, 45},
      {StoredValue{std::int64_t{300}}, 300},
      {StoredValue{std::int64_t{1000}}, 300},
      {StoredValue{45.0}, 90},  // a real number is the wrong kind
      {StoredValue{std::string("45")}, 90},
      {StoredValue{true}, 90},
  };
  for (const auto& [stored, expected] : cases) {
    EXPECT_EQ(loadWith(Loaded{}, AppSettings::historyLengthKey, stored).historyLength(), expected);
  }
}

TEST(AppSettings, AppearanceTextMustMatchExactly) {
  const std::pair<std::optional<StoredValue>, Appearance> cases[] = {
      {std::nullopt, Appearance::dark},
      {StoredValue{std::string("light")}, Appearance::light},
      {StoredValue{std::string("system")}, Appearance::system},
      {StoredValue{std::string("dark")}, Appearance::dark},
      {StoredValue{std::string("Light")}, Appearance::dark},
      {StoredValue{std::string("SYSTEM")}, Appearance::dark},
      {StoredValue{std::string("other")}, Appearance::dark},
      {StoredValue{std::int64_t{2}}, Appearance::dark},
  };
  for (const auto& [stored, expected] : cases) {
    // A named Loaded is needed here, as the applier is read after the load. Its single entry shows
    // that the stored appearance is applied directly, without dark being applied first.
    const Loaded l;
    EXPECT_EQ(loadWith(l, AppSettings::appearanceKey, stored).appearance(), expected);
    EXPECT_EQ(l.applier->applied, std::vector<Appearance>{expected});
  }
}

// The two flags have opposite defaults, so a fallback can be told from a conversion: integer 0
// leaves the menu bar flag true, and the text "true" leaves the point-to-point flag false.
TEST(AppSettings, FlagsMustBeBooleans) {
  struct Case {
    std::optional<StoredValue> stored;
    bool showMenuBar;
    bool includePointToPoint;
  };
  const Case cases[] = {
      {std::nullopt, true, false},
      {StoredValue{false}, false, false},
      {StoredValue{true}, true, true},
      {StoredValue{std::int64_t{0}}, true, false},
      {StoredValue{std::string("true")}, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(loadWith(Loaded{}, AppSettings::showMenuBarKey, c.stored).showMenuBar(), c.showMenuBar);
    EXPECT_EQ(loadWith(Loaded{}, AppSettings::includePointToPointInterfacesKey, c.stored)
                  .includePointToPointInterfaces(),
              c.includePointToPoint);
  }
}

TEST(AppSettings, AssignmentsStoreExactlyWhatIsAssignedAndTheNextLoadNormalises) {
  const Loaded l;
  AppSettings s = load(l);
  // Neither value is one that loading would keep: 1000 is above 300, and 3 lies between the
  // offered 2 and 5.
  s.setHistoryLength(1000);
  s.setRefreshInterval(3);
  EXPECT_EQ(s.historyLength(), 1000);
  EXPECT_EQ(s.refreshInterval(), 3);
  EXPECT_EQ(l.store->values.at("historyLength"), StoredValue{std::int64_t{1000}});
  EXPECT_EQ(l.store->values.at("refreshInterval"), StoredValue{3.0});

  // A second load from the same store clamps 1000 to 300 and snaps 3 to 2, which is 1 away against
  // 2 for the 5.
  const AppSettings next = load(l);
  EXPECT_EQ(next.historyLength(), 300);
  EXPECT_EQ(next.refreshInterval(), 2);
}

// These overloads give every setting type one printed form, so a single table can hold all
// announcements. Default stream formatting prints 5.0 as "5" and 0.5 as "0.5", which the expected
// strings rely on.
std::string text(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
std::string text(std::int64_t v) { return std::to_string(v); }
std::string text(bool v) { return v ? "true" : "false"; }
std::string text(Appearance v) { return std::string(rawValue(v)); }

TEST(AppSettings, EachSetterAnnouncesBeforeTheValueIsVisibleThenStoresIt) {
  struct Case {
    std::string_view key;
    // Subscribes a slot that notes "getter during the announcement -> value
    // announced"; then assigns.
    std::function<Subscription(AppSettings&, std::string&)> subscribe;
    std::function<void(AppSettings&)> assign;
    std::string announced;
    StoredValue stored;
  };
  // The slot calls the getter while the signal is being sent, so `seen` shows the old value on the
  // left and the announced one on the right, as in "0.5 -> 5". It holds `s` and `seen` by
  // reference, so both must outlive the subscription.
  const auto noting = [](auto& signal, auto getter, AppSettings& s, std::string& seen) {
    return signal.subscribe([&s, &seen, getter](const auto& v) { seen = text((s.*getter)()) + " -> " + text(v); });
  };
  const std::vector<Case> cases = {
      {AppSettings::refreshIntervalKey,
       [&](AppSettings& s, std::string& seen) {
         return noting(s.refreshIntervalWillChange, &AppSettings::refreshInterval, s, seen);
       },
       [](AppSettings& s) { s.setRefreshInterval(5); }, "0.5 -> 5", StoredValue{5.0}},
      {AppSettings::historyLengthKey,
       [&](AppSettings& s, std::string& seen) {
         return noting(s.historyLengthWillChange, &AppSettings::historyLength, s, seen);
       },
       [](AppSettings& s) { s.setHistoryLength(120); }, "90 -> 120", StoredValue{std::int64_t{120}}},
      {AppSettings::showMenuBarKey,
       [&](AppSettings& s, std::string& seen) {
         return noting(s.showMenuBarWillChange, &AppSettings::showMenuBar, s, seen);
       },
       [](AppSettings& s) { s.setShowMenuBar(false); }, "true -> false", StoredValue{false}},
      {AppSettings::includePointToPointInterfacesKey,
       [&](AppSettings& s, std::string& seen) {
         return noting(s.includePointToPointInterfacesWillChange, &AppSettings::includePointToPointInterfaces,
                       s, seen);
       },
       [](AppSettings& s) { s.setIncludePointToPointInterfaces(true); }, "false -> true", StoredValue{true}},
      {AppSettings::appearanceKey,
       [&](AppSettings& s, std::string& seen) {
         return noting(s.appearanceWillChange, &AppSettings::appearance, s, seen);
       },
       [](AppSettings& s) { s.setAppearance(Appearance::light); }, "dark -> light",
       StoredValue{std::string("light")}},
  };
  for (const Case& c : cases) {
    const Loaded l;
    AppSettings s = load(l);
    std::string seen;
    // Declared after `s` and `seen`, so it is destroyed before the objects its slot refers to.
    const Subscription subscription = c.subscribe(s, seen);
    c.assign(s);
    EXPECT_EQ(seen, c.announced) << c.key;
    // One write in total means that loading wrote nothing and the setter wrote once. It is an
    // ASSERT because the next line reads element 0.
    ASSERT_EQ(l.store->writes.size(), 1u) << c.key;
    EXPECT_EQ(l.store->writes[0], std::make_pair(std::string(c.key), c.stored));
  }
}

TEST(AppSettings, AssigningTheAppearanceAppliesIt) {
  const Loaded l;
  AppSettings s = load(l);
  s.setAppearance(Appearance::system);
  s.setAppearance(Appearance::light);
  // The first entry comes from the load. `system` reaches the applier as it is, not resolved to
  // light or dark.
  EXPECT_EQ(l.applier->applied,
            (std::vector<Appearance>{Appearance::dark, Appearance::system, Appearance::light}));
}

}  // namespace
}  // namespace hv::model
