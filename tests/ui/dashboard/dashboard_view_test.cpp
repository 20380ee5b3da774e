// The dashboard page: which parts a commit rebuilds, the wiring of the
// header, the grid and the two-form rows at their breakpoints.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <array>

#include "sampling/system_sampler.h"
#include "tests/doubles/snapshot_export.h"
#include "tests/ui/dashboard/dashboard_rig.h"
#include "ui/components/capsule_button.h"
#include "ui/components/empty_state_view.h"
#include "ui/components/metric_row.h"
#include "ui/components/qt_paint.h"
#include "ui/components/vitals_horizontal_fit.h"
#include "ui/dashboard/cpu_card.h"
#include "ui/dashboard/dashboard_footer.h"
#include "ui/dashboard/dashboard_header.h"
#include "ui/dashboard/gpu_card.h"
#include "ui/dashboard/memory_card.h"
#include "ui/dashboard/network_card.h"
#include "ui/dashboard/status_badge.h"
#include "ui/dashboard/storage_card.h"
#include "ui/dashboard/system_card.h"
#include "ui/process/process_explorer_view.h"
#include "ui/toolkit/adaptive_grid_layout.h"

namespace hv::ui::dashboard {
namespace {

using sampling::Provider;
using sampling::queueLabel;

// Rebuilds so far of the header, the six cards and the explorer, in that order.
using Counts = std::array<int, 8>;

// Every provider's reads wait in a manual queue, so a test decides which readings go into which
// commit and can tie each rebuild to its cause.
struct RedrawTest : ::testing::Test, testing::DashboardRig {
  // The queue choice and the readings are in place before make() builds the monitor, and the
  // monitor is paused before the view exists, so the view starts out in the paused state.
  void SetUp() override {
    useManualQueues = true;
    testing::fillEverySection(fakes);
    make();
    monitor->togglePause();  // nothing runs but what a test forces
    makeView();
  }
  // The order here must match the enum below, because plus() uses its values as indexes into this
  // array.
  Counts counts() const {
    return {view->header()->rebuildCount(),  view->cpuCard()->rebuildCount(),
            view->memoryCard()->rebuildCount(), view->networkCard()->rebuildCount(),
            view->gpuCard()->rebuildCount(),    view->storageCard()->rebuildCount(),
            view->systemCard()->rebuildCount(), view->processExplorer()->rebuildCount()};
  }
  // Lets the providers given deliver what forceRefresh() asked, and commits.
  void deliver(std::initializer_list<Provider> providers) {
    // Only the named queues are drained; reads of the other providers stay queued, so one
    // forceRefresh() can serve several calls. The results then run on the main thread, and virtual
    // time moves just past the commit delay so that they are committed together. This overload
    // hides the rig's deliver() without arguments.
    for (Provider p : providers) manualQueues[queueLabel(p)].drain();
    main.runPending();
    main.advance(sampling::SystemMonitor::commitDelay + 0.001);
  }
  // Takes the counts by value, so the caller's copy is unchanged. An index given twice counts
  // twice: {header, header} expects two more header rebuilds.
  static Counts plus(Counts c, std::initializer_list<int> parts) {
    for (int i : parts) ++c[static_cast<std::size_t>(i)];
    return c;
  }
  // Unscoped, so the names convert to the ints that plus() takes.
  enum { header, cpu, memory, network, gpu, storage, system, explorer };
};

// Each step compares all eight counts with the previous step's, so a part that rebuilds without
// need fails the test just like one that misses its change.
TEST_F(RedrawTest, EachCommitRebuildsOnlyThePartsWhoseRevisionsChanged) {
  monitor->forceRefresh();  // one read of every provider waits in its queue
  const Counts start = counts();

  deliver({Provider::cpu});
  EXPECT_EQ(counts(), plus(start, {cpu}));
  const Counts afterCPU = counts();

  // A process reading reaches three parts: the explorer and also the CPU and memory cards.
  deliver({Provider::processes});
  EXPECT_EQ(counts(), plus(afterCPU, {cpu, memory, explorer}));
  const Counts afterProcesses = counts();

  // Two readings in one commit cost each of the two cards a single rebuild.
  deliver({Provider::memory, Provider::network});
  EXPECT_EQ(counts(), plus(afterProcesses, {memory, network}));
  const Counts afterTwo = counts();

  // Four providers but three parts: power and system both feed the system card, which rebuilds
  // once because they share a commit.
  deliver({Provider::gpu, Provider::storage, Provider::power, Provider::system});
  EXPECT_EQ(counts(), plus(afterTwo, {gpu, storage, system}));
  const Counts afterAll = counts();

  // A commit of equal volumes publishes nothing new for the storage card:
  // an unchanged list does not bump its revision.
  monitor->forceRefresh();
  // The other providers' second reads stay undrained, so storage is the only possible cause of a
  // rebuild here.
  deliver({Provider::storage});
  EXPECT_EQ(counts(), afterAll);

  // The header only for the interval or the pause state.
  settings->setRefreshInterval(5);
  // No deliver() is needed: the header follows the setting directly, not a commit.
  EXPECT_EQ(counts(), plus(afterAll, {header}));
  // Assigning the same interval again rebuilds nothing. The two header rebuilds expected below are
  // the first change of interval and the resume.
  settings->setRefreshInterval(5);
  monitor->togglePause();  // resume
  EXPECT_EQ(counts(), plus(afterAll, {header, header}));
  monitor->togglePause();
}

TEST_F(RedrawTest, TheCardsShowWhatWasCommitted) {
  monitor->forceRefresh();
  // All eight providers go into one commit, so the checks below see every section filled from
  // round 0.
  deliver({Provider::cpu, Provider::memory, Provider::network, Provider::system, Provider::processes,
           Provider::gpu, Provider::storage, Provider::power});
  EXPECT_EQ(view->cpuCard()->title().toStdString(), "Example 16-Core Processor @ 4.50GHz");
  EXPECT_EQ(view->cpuCard()->content().tiles.size(), 16u);
  EXPECT_EQ(view->cpuCard()->content().nominal, "4.50 GHz");
  EXPECT_EQ(view->memoryCard()->subtitle(), QStringLiteral("32 GB installed"));
  EXPECT_EQ(view->networkCard()->subtitle(), QStringLiteral("Active interface: enp5s0"));
  // The card is named after the first adapter, while both get a device row.
  EXPECT_EQ(view->gpuCard()->title(), QStringLiteral("Discrete Graphics Adapter"));
  EXPECT_EQ(view->gpuCard()->deviceRows().size(), 2u);
  EXPECT_TRUE(view->gpuCard()->emptyState()->isHidden());
  EXPECT_EQ(view->storageCard()->subtitle(), QStringLiteral("9 mounted volumes"));
  // Nine volumes are counted in the subtitle but seven rows are shown, with dividers only between
  // them, hence six.
  EXPECT_EQ(view->storageCard()->visibleRowCount(), 7);
  EXPECT_EQ(view->storageCard()->visibleDividerCount(), 6);
  EXPECT_FALSE(view->systemCard()->batterySection()->isHidden());
  // The explorer shows at most 18 rows of the 40 processes.
  EXPECT_EQ(view->processExplorer()->visibleRows().size(), 18u);
  // Only the prefix is checked because the rest of the text varies.
  EXPECT_NE(view->footer()->updateText().toStdString().find("Updated "), std::string::npos);

  // A later power reading without a battery removes the section.
  fakes.power = model::PowerReadResult::update(std::nullopt);
  monitor->forceRefresh();
  deliver({Provider::power});
  EXPECT_TRUE(view->systemCard()->batterySection()->isHidden());
}

// The fake readers are already filled, but nothing has been delivered, so the view must not show
// any of their values.
TEST_F(RedrawTest, BeforeTheFirstCommitThePlaceholdersShow) {
  EXPECT_EQ(view->footer()->updateText(), QStringLiteral("Collecting live data…"));
  // The first 12 characters are the name and its trailing space; the version after them is left
  // out of the comparison.
  EXPECT_EQ(view->footer()->versionText().left(12), QStringLiteral("Host Vitals "));
  EXPECT_EQ(view->cpuCard()->title(), QStringLiteral("Detecting processor…"));
  EXPECT_EQ(view->cpuCard()->subtitle(), QStringLiteral("0 physical • 0 logical cores"));
  EXPECT_TRUE(view->cpuCard()->nominalRow()->isHidden());
  EXPECT_EQ(view->gpuCard()->title(), QStringLiteral("Graphics"));
  EXPECT_FALSE(view->gpuCard()->emptyState()->isHidden());
  EXPECT_EQ(view->storageCard()->subtitle(), QStringLiteral("0 mounted volumes"));
  EXPECT_TRUE(view->systemCard()->batterySection()->isHidden());
  EXPECT_FALSE(view->processExplorer()->emptyState()->isHidden());
  EXPECT_EQ(view->processExplorer()->emptyState()->message(), QStringLiteral("No process data is available yet."));
}

TEST_F(RedrawTest, HeaderControlsAreWired) {
  showAt(1280, 820);
  DashboardHeader* h = view->header();
  // SetUp() paused the monitor, and showing the view must not undo that.
  EXPECT_EQ(h->badge()->text(), QStringLiteral("Paused"));
  EXPECT_EQ(h->toggleButton()->title(), QStringLiteral("Resume"));
  EXPECT_EQ(h->toggleButton()->systemImage(), QStringLiteral("play.fill"));

  QTest::mouseClick(h->toggleButton(), Qt::LeftButton);
  EXPECT_FALSE(monitor->isPaused());
  EXPECT_EQ(h->badge()->text(), QStringLiteral("Live"));
  EXPECT_EQ(h->toggleButton()->title(), QStringLiteral("Pause"));
  QTest::mouseClick(h->toggleButton(), Qt::LeftButton);
  EXPECT_TRUE(monitor->isPaused());
  EXPECT_EQ(h->badge()->color(), components::paintColor(viewmodel::VitalsTheme::orange));

  // Picking 5 s assigns 5 to the setting; the picker then shows 5 s.
  QComboBox* picker = h->refreshPicker();
  ASSERT_EQ(picker->count(), 5);
  EXPECT_EQ(picker->itemText(0), QStringLiteral("0.5 s"));
  picker->setCurrentIndex(3);
  // Qt emits activated only when a user picks an entry, not on setCurrentIndex(), so the test
  // emits it itself.
  Q_EMIT picker->activated(3);
  EXPECT_EQ(settings->refreshInterval(), 5);
  EXPECT_EQ(picker->currentText(), QStringLiteral("5 s"));

  // Refresh while paused reads every provider once.
  QTest::mouseClick(h->button(QStringLiteral("Refresh")), Qt::LeftButton);
  // The queue is manual, so the read stays there to be counted instead of running.
  EXPECT_GT(manualQueues[queueLabel(Provider::cpu)].queued(), 0u);
  // Export shows the save dialog once, however often it is pressed.
  auto presenter = std::make_shared<testing::ScriptedExportPresenter>();
  // The scripted presenter records each request and leaves it open until answer() is called, so
  // the second press below comes while the first dialog is still unanswered.
  monitor->setExportServices(sampling::SnapshotExportServices{.presenter = presenter});
  QTest::mouseClick(h->button(QStringLiteral("Export")), Qt::LeftButton);
  QTest::mouseClick(h->button(QStringLiteral("Export")), Qt::LeftButton);
  ASSERT_EQ(presenter->requests.size(), 1u);
  EXPECT_EQ(presenter->requests[0].title, "Export System Snapshot");
  presenter->answer(std::nullopt);

  QTest::mouseClick(h->button(QStringLiteral("Quit")), Qt::LeftButton);
  EXPECT_EQ(quits, 1);
}

// Pausing stops the loop and resuming starts it, even though the view has not been shown yet. The
// last check is that showing the view leaves a running loop running.
TEST_F(RedrawTest, ComingOnScreenStartsTheMonitor) {
  monitor->togglePause();  // resume starts the loop; stop it again to see start()
  monitor->togglePause();
  EXPECT_FALSE(monitor->isLoopRunning());
  monitor->togglePause();
  EXPECT_TRUE(monitor->isLoopRunning());
  showAt(1280, 820);
  EXPECT_TRUE(monitor->isLoopRunning());
}

// Nothing is delivered here, so the sizes are those of the placeholders.
struct LayoutTest : ::testing::Test, testing::DashboardRig {
  void SetUp() override {
    make();
    monitor->togglePause();
    makeView();
  }
};

TEST_F(LayoutTest, GridColumnsFollowThePageWidth) {
  showAt(720, 560);
  // The page pads 20 on each side, so a width of 720 leaves 720 - 40 = 680, which one column
  // fills.
  EXPECT_EQ(view->grid()->columns(), (toolkit::AdaptiveGridLayout::Columns{1, 680}));
  EXPECT_EQ(view->cpuCard()->width(), 680);
  EXPECT_EQ(view->cpuCard()->x(), view->memoryCard()->x());
  showAt(1280, 820);
  EXPECT_EQ(view->grid()->columns().count, 2);
  // Equal y and a smaller x mean that the two cards share a row, with the CPU card on the left.
  EXPECT_EQ(view->cpuCard()->y(), view->memoryCard()->y());
  EXPECT_LT(view->cpuCard()->x(), view->memoryCard()->x());
  // The explorer is not bound to a column: it takes the full 1280 - 40 = 1240.
  EXPECT_EQ(view->processExplorer()->width(), 1240);
}

TEST_F(LayoutTest, HeaderAndFooterFormsSwitchAtTheirBreakpoints) {
  // The header's row is offered the page less its padding (20) and its own
  // (16) on each side; the footer's the page less its padding.
  struct Case {
    int width;
    bool headerWide;
    bool footerWide;
  };
  // The widths sit one pixel either side of each switch. At 972 the header row gets 972 - 2 * (20
  // + 16) = 900 and turns wide, at 971 it gets 899 and does not; the footer turns at 760 - 40 =
  // 720. One view is resized through all the cases.
  for (const Case& c : {Case{720, false, false}, Case{759, false, false}, Case{760, false, true},
                        Case{971, false, true}, Case{972, true, true}, Case{1280, true, true}}) {
    showAt(c.width, 820);
    EXPECT_EQ(view->header()->fit()->isShowingPrimary(), c.headerWide) << c.width;
    EXPECT_EQ(view->footer()->fit()->isShowingPrimary(), c.footerWide) << c.width;
  }
}

}  // namespace
}  // namespace hv::ui::dashboard
