// Pictures of the whole dashboard window for a machine with every section
// filled and for the placeholders, at the first and the smallest window
// size, dark and light; kept as test artefacts (dashboard-*.png) to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "app/gui/window_screenshot.h"
#include "tests/ui/dashboard/dashboard_rig.h"
#include "tests/ui/render_support.h"
#include "ui/dashboard/cpu_card.h"
#include "ui/dashboard/storage_card.h"
#include "ui/toolkit/qt_appearance_applier.h"
#include "ui/toolkit/qt_colors.h"

namespace hv::ui::dashboard {
namespace {

struct RenderTest : ::testing::TestWithParam<bool>, testing::DashboardRig {
  void SetUp() override {
    QApplication::setPalette(dark() ? toolkit::QtAppearanceApplier::darkPalette()
                                    : toolkit::QtAppearanceApplier::lightPalette());
    make();
    monitor->togglePause();
    makeView();
  }
  void TearDown() override { QApplication::setPalette(toolkit::QtAppearanceApplier::darkPalette()); }
  bool dark() const { return GetParam(); }
  QString name(const char* what, int width, int height) const {
    return QStringLiteral("dashboard-%1-%2x%3-%4.png")
        .arg(what)
        .arg(width)
        .arg(height)
        .arg(dark() ? "dark" : "light");
  }
  // A minute of readings at one per second: full histories.
  void fill() {
    for (int round = 0; round < 60; ++round) {
      testing::fillEverySection(fakes, round);
      deliver();
    }
  }
  QImage shoot(const char* what, int width, int height) {
    showAt(width, height);
    const QImage image = app::gui::renderWindow(*view, 2);
    image.save(testing::artifactsDir() + "/" + name(what, width, height));
    return image;
  }
};

TEST_P(RenderTest, FilledMachineAtTheFirstAndTheSmallestSize) {
  fill();
  for (auto [w, h] : {std::pair{1280, 820}, std::pair{720, 560}}) {
    const QImage image = shoot("filled", w, h);
    ASSERT_EQ(image.size(), QSize(2 * w, 2 * h));
    // The page's corner shows the theme's gradient, a card its surface.
    const auto scheme = dark() ? viewmodel::ColorScheme::dark : viewmodel::ColorScheme::light;
    const QColor corner = testing::at(image, 2, 2);
    const QColor expected = toolkit::toQColor(viewmodel::VitalsTheme::background(scheme).stops[0]);
    EXPECT_NEAR(corner.redF(), expected.redF(), 0.02) << w;
    EXPECT_NEAR(corner.blueF(), expected.blueF(), 0.02) << w;
    EXPECT_EQ(dark(), corner.lightnessF() < 0.5);
  }
  // The whole page, every card and the explorer.
  showAt(1280, 820);
  QWidget* page = view->page();
  const QImage full = testing::render(*page, 1);
  testing::onBackground(full).save(testing::artifactsDir() + "/" + name("filled-page", 1280, page->height()));
  EXPECT_GT(page->height(), 820);
}

TEST_P(RenderTest, PlaceholdersBeforeTheFirstReading) {
  const QImage image = shoot("placeholders", 1280, 820);
  EXPECT_EQ(image.size(), QSize(2560, 1640));
  shoot("placeholders", 720, 560);
  showAt(1280, 820);
  QWidget* page = view->page();
  testing::onBackground(testing::render(*page, 1))
      .save(testing::artifactsDir() + "/" + name("placeholders-page", 1280, page->height()));
}

INSTANTIATE_TEST_SUITE_P(Schemes, RenderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });

}  // namespace
}  // namespace hv::ui::dashboard
