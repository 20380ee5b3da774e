// The process explorer on the Qt event loop: sorting, typing in the filter
// (applied 150 ms after the last keystroke), clearing, pasting, the empty
// states and the rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "app/gui/qt_main_thread.h"
#include "tests/ui/render_support.h"
#include "ui/components/empty_state_view.h"
#include "ui/components/usage_bar.h"
#include "ui/process/process_explorer_view.h"
#include "ui/process/process_row.h"
#include "ui/process/segmented_picker.h"

namespace hv::ui::process {
namespace {

using model::ProcessStats;

// Runs on real time, so the debounce checks need real waits. mainThread is declared before the
// view that is built with it and is therefore destroyed after it.
struct ExplorerTest : ::testing::Test {
  app::gui::QtMainThread mainThread;
  std::unique_ptr<ProcessExplorerView> view;
  std::vector<ProcessStats> all, byCPU, byMemory;

  void SetUp() override {
    for (int i = 0; i < 300; ++i) {
      // Pid 107 has "Browser" only in its name, and pid 109 has it only in its command, so a
      // filter must look at both fields to find the two. CPU values repeat, each of 0 to 49 six
      // times, while the memory values are all different.
      all.push_back(ProcessStats{.pid = 100 + i,
                                 .name = i == 7 ? "Browser" : "proc" + std::to_string(i),
                                 .command = i == 9 ? "/opt/browser/bin/Browser" : "/usr/bin/p",
                                 .cpuPercent = (i * 7) % 50 * 1.0,
                                 .residentMemoryBytes = static_cast<std::uint64_t>((i * 13) % 300) << 20});
    }
    byCPU = all;
    // A stable sort keeps equal CPU values in pid order, so the expected head is well defined: the
    // six processes at 49% come first, starting with pids 107, 157 and 207.
    std::stable_sort(byCPU.begin(), byCPU.end(), [](auto& a, auto& b) { return a.cpuPercent > b.cpuPercent; });
    byMemory = all;
    std::stable_sort(byMemory.begin(), byMemory.end(),
                     [](auto& a, auto& b) { return a.residentMemoryBytes > b.residentMemoryBytes; });
    view = std::make_unique<ProcessExplorerView>(mainThread, platform::SystemVersion::newest());
    view->resize(1000, 900);
    view->show();
    // The last argument is the revision; tests that apply other lists pass a higher one, as an
    // unchanged revision is skipped.
    view->apply(all, byCPU, byMemory, 1);
  }
  std::vector<std::int32_t> shownPids() const {
    std::vector<std::int32_t> out;
    for (ProcessRow* row : view->visibleRows()) out.push_back(row->content().pid);
    return out;
  }
  // The explorer shows at most 18 rows, so this is the part of a sorted list that should be
  // visible.
  static std::vector<std::int32_t> headPids(const std::vector<ProcessStats>& list) {
    std::vector<std::int32_t> out;
    for (std::size_t i = 0; i < 18 && i < list.size(); ++i) out.push_back(list[i].pid);
    return out;
  }
};

TEST_F(ExplorerTest, SortingShowsTheHeadOfEachListAtOnce) {
  EXPECT_EQ(shownPids(), headPids(byCPU));
  // Clicks the middle of the second segment, which is memory. The rows are compared straight after
  // it, with no wait, because sorting is not debounced.
  QTest::mouseClick(view->sortPicker(), Qt::LeftButton, {},
                    view->sortPicker()->segmentRect(1).center().toPoint());
  EXPECT_EQ(view->sortMode(), viewmodel::SortMode::memory);
  EXPECT_EQ(shownPids(), headPids(byMemory));
}

TEST_F(ExplorerTest, TheFilterAppliesOnly150msAfterTheLastKeystroke) {
  QLineEdit* field = view->filterField();
  const auto unfiltered = shownPids();
  const int rebuilds = view->rebuildCount();
  QElapsedTimer sinceLastKey;
  // Each key restarts the delay, so "b" and "br" are never applied on their own.
  for (const char* key : {"b", "r", "o"}) {
    QTest::keyClicks(field, QString::fromUtf8(key));
    sinceLastKey.start();
    QTest::qWait(60);  // faster than the debounce: nothing applies in between
    // On a slow machine the wait can run long enough for the filter to apply rightly, so the check
    // is made only while the delay cannot have passed.
    if (sinceLastKey.elapsed() < 140) {
      EXPECT_EQ(shownPids(), unfiltered);
    }
  }
  EXPECT_EQ(field->text(), QStringLiteral("bro"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->filter().debouncedQuery() == "bro"; }, 2000));
  EXPECT_GE(sinceLastKey.elapsed() + 60, 150);  // 60: the wait after the last key
  // Matching ignores case, as "bro" finds "Browser". The rows keep the CPU order: pid 107 has 49%
  // and pid 109 has 63 % 50 = 13%.
  EXPECT_EQ(shownPids(), (std::vector<std::int32_t>{107, 109}));
  EXPECT_EQ(view->rebuildCount(), rebuilds + 1);  // one rebuild, for the applied filter

  // Clearing restores the unfiltered list at once.
  field->clear();
  // Checked without waiting: an empty filter skips the delay that a typed one goes through.
  EXPECT_EQ(shownPids(), unfiltered);
  EXPECT_EQ(view->filter().debouncedQuery(), "");
}

TEST_F(ExplorerTest, PastingAThousandCharactersKeeps256) {
  QLineEdit* field = view->filterField();
  field->setFocus();
  QApplication::clipboard()->setText(QString(1000, QChar(u'é')));
  field->paste();
  // insert() takes the same text through the field, so the limit is tested either way.
  if (field->text().isEmpty()) field->insert(QString(1000, QChar(u'é')));  // no clipboard on this platform
  EXPECT_EQ(field->text(), QString(256, QChar(u'é')));
  // query() follows the field at once, unlike debouncedQuery(), so no wait is needed. It holds
  // UTF-8, which is why its size differs from the field's length.
  EXPECT_EQ(view->filter().query().size(), 512u);  // 256 scalars of two bytes
}

TEST_F(ExplorerTest, EmptyStatesNameTheFilter) {
  view->filterField()->setText(QStringLiteral("zzz"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->filter().debouncedQuery() == "zzz"; }, 2000));
  EXPECT_TRUE(view->visibleRows().empty());
  EXPECT_FALSE(view->emptyState()->isHidden());
  EXPECT_EQ(view->emptyState()->title(), QStringLiteral("No Matching Processes"));
  EXPECT_EQ(view->emptyState()->message(), QStringLiteral("No process matches “zzz”."));

  // The filter is cleared first because with a filter set, an empty table blames the filter;
  // without one it says that there is no data.
  view->filterField()->clear();
  view->apply({}, {}, {}, 2);
  EXPECT_EQ(view->emptyState()->message(), QStringLiteral("No process data is available yet."));
}

TEST_F(ExplorerTest, LeavingTheScreenCancelsAPendingFilter) {
  view->filterField()->setText(QStringLiteral("proc1"));
  view->hide();
  // Well past the 150 ms delay, so a filter that was still pending would have been applied by now.
  QTest::qWait(250);
  EXPECT_EQ(view->filter().debouncedQuery(), "");
  // Hiding dropped the pending filter but not the text in the field, so showing the view again
  // applies it without another keystroke.
  view->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->filter().debouncedQuery() == "proc1"; }, 2000));
}

TEST_F(ExplorerTest, RowsBarsAndDividers) {
  // All visible processes idle: the CPU scale is 1.0, so the bars are empty.
  std::vector<ProcessStats> idle{ProcessStats{.pid = 1, .name = "a", .command = "/a", .residentMemoryBytes = 10},
                                 ProcessStats{.pid = 2, .name = "b", .command = "/b", .residentMemoryBytes = 5}};
  view->apply(idle, idle, idle, 3);
  auto rows = view->visibleRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->content().cpuText, "0.0%");
  EXPECT_EQ(rows[0]->cpuBar()->value(), 0);
  // Memory bars are scaled to the largest visible process: 10 / 10 = 1 for the first row and 5 /
  // 10 = 0.5 for the second.
  EXPECT_EQ(rows[0]->memoryBar()->value(), 1);
  EXPECT_EQ(rows[1]->memoryBar()->value(), 0.5);

  // One row: no divider after it (the only divider shown is under the header).
  const std::vector<ProcessStats> one{idle[0]};
  view->apply(one, one, one, 4);
  ASSERT_EQ(view->visibleRows().size(), 1u);
  QCoreApplication::processEvents();
  // Shrinks the view to the height it asks for, so the picture ends right below the single row.
  // The events before it let the layout take in the new list, and those after it the new size.
  view->resize(1000, view->sizeHint().height());
  QCoreApplication::processEvents();
  testing::renderBoth(*view, QStringLiteral("process-explorer-one-row"));

  // An unchanged revision is not evaluated again, whatever the lists hold.
  const int rebuilds = view->rebuildCount();
  // The lists now hold 300 processes but the revision is still 4, so the one row stays. Whoever
  // changes the lists must also change the revision.
  view->apply(all, byCPU, byMemory, 4);
  EXPECT_EQ(view->rebuildCount(), rebuilds);
  EXPECT_EQ(view->visibleRows().size(), 1u);
}

}  // namespace
}  // namespace hv::ui::process
