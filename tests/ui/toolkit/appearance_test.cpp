/*
 * Checks how an appearance choice reaches the application palette, and how text colours are
 * resolved from it. QtAppearanceApplier sets the palette, colorScheme reads dark or light back
 * from the application or from a widget, and the foreground helpers pick a colour for that scheme.
 * The palette is shared by the whole application, so the fixture puts it back after a test.
 * Widgets take a new palette once the event loop has run, so events are processed before a widget
 * is read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <memory>

#include "model/app_settings.h"
#include "tests/doubles/memory_defaults_store.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/qt_appearance_applier.h"
#include "ui/toolkit/qt_colors.h"

namespace hv::ui::toolkit {
namespace {
using model::Appearance;
using viewmodel::ColorScheme;

// Counts palette changes, which shows that a palette set on the application reached a live widget.
class PaletteWatcher : public QWidget {
 public:
  int changes = 0;

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) ++changes;
    QWidget::changeEvent(event);
  }
};

class AppearanceTest : public ::testing::Test {
 protected:
  void TearDown() override { QApplication::setPalette(original_); }
  // Read while the fixture is constructed, so before the test body can apply anything.
  QPalette original_ = QApplication::palette();
};

TEST_F(AppearanceTest, DarkLightAndSystemApplicationWide) {
  auto applier = std::make_shared<QtAppearanceApplier>();
  PaletteWatcher widget;

  applier->apply(Appearance::dark);
  QApplication::processEvents();  // widgets take the palette on the event loop
  EXPECT_EQ(colorScheme(QApplication::palette()), ColorScheme::dark);
  EXPECT_EQ(colorScheme(&widget), ColorScheme::dark);
  EXPECT_GT(widget.changes, 0);
  // The primary text colour follows the scheme the widget is shown in.
  EXPECT_EQ(primaryColor(&widget), toQColor(viewmodel::VitalsTheme::primary(ColorScheme::dark)));

  applier->apply(Appearance::light);
  QApplication::processEvents();
  EXPECT_EQ(colorScheme(&widget), ColorScheme::light);
  EXPECT_EQ(secondaryColor(&widget), toQColor(viewmodel::VitalsTheme::secondary(ColorScheme::light)));

  applier->apply(Appearance::system);
  // The whole palette must match here, not just the scheme derived from it.
  EXPECT_EQ(QApplication::palette(), applier->systemPalette());
  EXPECT_EQ(applier->appliedAppearance(), Appearance::system);
}

TEST_F(AppearanceTest, SettingsApplyTheStoredAppearanceAtLoadAndOnChange) {
  auto store = std::make_shared<hv::testing::MemoryDefaultsStore>();
  // The value must be in the store before AppSettings is built, because loading already applies
  // it.
  store->values["appearance"] = std::string("light");
  auto applier = std::make_shared<QtAppearanceApplier>();
  model::AppSettings settings(store, applier);
  EXPECT_EQ(colorScheme(QApplication::palette()), ColorScheme::light);
  settings.setAppearance(Appearance::dark);
  EXPECT_EQ(colorScheme(QApplication::palette()), ColorScheme::dark);
}

TEST_F(AppearanceTest, ForegroundIsInheritedAndResolvedWhenPainting) {
  QApplication::setPalette(QtAppearanceApplier::darkPalette());
  QWidget card;
  auto* row = new QWidget(&card);
  auto* value = new QWidget(row);
  EXPECT_EQ(foregroundColor(value), primaryColor(value));  // nothing chosen: primary

  vitalsSecondaryForeground(row);
  EXPECT_EQ(foregroundColor(value), toQColor(viewmodel::VitalsTheme::secondary(ColorScheme::dark)));
  // row is the only direct child of card, so findChild returns it, and red replaces the secondary
  // style set above.
  vitalsForeground(card.findChild<QWidget*>(), QColor(255, 0, 0));
  EXPECT_EQ(foregroundColor(value), QColor(255, 0, 0));
  EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(255, 0, 0));  // for standard widgets
  // A colour set on a widget does not change the scheme it is shown in.
  vitalsForeground(value, Qt::white);
  EXPECT_EQ(colorScheme(value), ColorScheme::dark);

  // Drops the white set on value so that it follows row again; otherwise the last check would read
  // white.
  inheritForeground(value);
  vitalsSecondaryForeground(row);
  QApplication::setPalette(QtAppearanceApplier::lightPalette());
  QApplication::processEvents();
  // The style is resolved against the current scheme, not stored as a colour.
  EXPECT_EQ(foregroundColor(value), toQColor(viewmodel::VitalsTheme::secondary(ColorScheme::light)));
}

}  // namespace
}  // namespace hv::ui::toolkit
