/*
 * Follows a snapshot export from the request to the written file: the monitor opens a dialog, the
 * answer fixes the snapshot and queues a worker, the worker encodes and writes it, and a
 * completion posted to the main thread ends the flow. The presenter, writer and starter are
 * doubles, so each stage waits until a test moves it on. That makes it possible to change
 * readings, cancel or destroy the monitor between any two stages. One test uses a real thread
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>

#include "model/snapshot_document.h"
#include "sampling/snapshot_export_flow.h"
#include "tests/doubles/scoped_time_zone.h"
#include "tests/doubles/snapshot_export.h"
#include "tests/sampling/monitor_rig.h"

namespace hv::sampling {
namespace {
using hv::testing::ManualDetachedStarter;
using hv::testing::MonitorRig;
using hv::testing::RecordingFileWriter;
using hv::testing::ScriptedExportPresenter;

// Local time is UTC+05:30 for these tests, so that a local name differs
// from a UTC one.
class ExportFlowTest : public ::testing::Test {
 protected:
  // The monitor has to exist before it can take the services. Pausing it before it was ever
  // started keeps its loop from changing the snapshot behind a test's back.
  void SetUp() override {
    rig.make();
    rig.monitor->setExportServices({presenter, writer, starter.starter()});
    rig.monitor->togglePause();  // readings arrive only when a test delivers them
  }
  // Runs the worker, then the completion it posted.
  void finishWorker() {
    // Both steps are needed in this order: the worker only posts its completion, and the flow
    // stays active until the main thread runs it.
    starter.runAll();
    rig.main.runPending();
  }
  // The expected text comes from the encoder itself, so these tests check which snapshot was
  // written, not the format of the document.
  std::string documentOf(const model::SystemSnapshot& snapshot) { return model::encodedSnapshot(snapshot).value(); }

  // POSIX zone offsets count westwards, so -5:30 means 5 h 30 min ahead of UTC. Declared before
  // the rig, the zone is set first and restored last.
  hv::testing::ScopedTimeZone zone{"<+0530>-5:30"};
  MonitorRig rig;
  std::shared_ptr<ScriptedExportPresenter> presenter = std::make_shared<ScriptedExportPresenter>();
  std::shared_ptr<RecordingFileWriter> writer = std::make_shared<RecordingFileWriter>();
  ManualDetachedStarter starter;
};

model::Date utc(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  using namespace std::chrono;
  return model::Date{sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss}};
}

// The fraction of 0.999999 s is cut off, not rounded up to :10. In the second case 20:00 + 5:30 is
// 01:30 on the next day, which moves the day, month and year.
TEST_F(ExportFlowTest, SuggestedNameIsTheLocalTimeOfTheDate) {
  // 08:37:09 UTC is 14:07:09 at UTC+05:30.
  EXPECT_EQ(SnapshotExportFlow::suggestedFileName(utc(2024, 3, 5, 8, 37, 9) + std::chrono::microseconds(999999)),
            "HostVitals-2024-03-05-140709.json");
  EXPECT_EQ(SnapshotExportFlow::suggestedFileName(utc(2023, 12, 31, 20, 0, 0)), "HostVitals-2024-01-01-013000.json");
}

TEST_F(ExportFlowTest, OneDialogForTwoQuickCallsNamedAfterTheCommit) {
  rig.clock->setNow(utc(2024, 3, 5, 8, 37, 9));
  rig.deliver();
  ASSERT_FALSE(model::isDistantPast(rig.state().snapshot.timestamp));
  const model::Date commit = rig.state().snapshot.timestamp;
  rig.clock->setNow(utc(2025, 1, 1, 0, 0, 0));  // later than the commit: not used

  rig.monitor->exportSnapshot();
  rig.monitor->exportSnapshot();
  ASSERT_EQ(presenter->requests.size(), 1u);
  EXPECT_TRUE(rig.monitor->isExportFlowActive());
  EXPECT_EQ(presenter->requests[0].title, "Export System Snapshot");
  EXPECT_EQ(presenter->requests[0].suggestedName, SnapshotExportFlow::suggestedFileName(commit));
  // The first 28 characters are the name without its extension. Spelling them out checks the
  // result apart from suggestedFileName(), which the line above uses for its own expectation.
  EXPECT_EQ(presenter->requests[0].suggestedName.substr(0, 28), "HostVitals-2024-03-05-140709");
}

TEST_F(ExportFlowTest, BeforeAnyCommitTheNameIsTheCurrentTime) {
  // A timestamp in the distant past marks a snapshot that was never committed, so the name has to
  // come from the clock.
  ASSERT_TRUE(model::isDistantPast(rig.state().snapshot.timestamp));
  rig.clock->setNow(utc(2024, 3, 5, 8, 37, 9));
  rig.monitor->exportSnapshot();
  ASSERT_EQ(presenter->requests.size(), 1u);
  EXPECT_EQ(presenter->requests[0].suggestedName, "HostVitals-2024-03-05-140709.json");
}

TEST_F(ExportFlowTest, CancelWritesNothingShowsNothingAndAllowsANewExportAtOnce) {
  rig.monitor->exportSnapshot();
  presenter->answer(std::nullopt);
  EXPECT_FALSE(rig.monitor->isExportFlowActive());
  // Cancelling ends the flow inside the answer itself: no worker is queued and the main thread
  // need not run first.
  EXPECT_EQ(starter.pending(), 0u);
  rig.main.runPending();
  EXPECT_EQ(writer->writes, 0);
  EXPECT_TRUE(presenter->failures.empty());

  rig.monitor->exportSnapshot();
  EXPECT_EQ(presenter->requests.size(), 2u);
  presenter->answer(std::string());  // a dialog without a location
  EXPECT_FALSE(rig.monitor->isExportFlowActive());
}

TEST_F(ExportFlowTest, WritesTheSnapshotOfTheMomentOfConfirmation) {
  rig.deliver();
  rig.monitor->exportSnapshot();
  // Readings change while the dialog is open ...
  rig.fakes.cpu->totalUsage = 0.75;
  rig.deliver();
  // This must be a copy, because the next delivery changes the state it is taken from.
  const model::SystemSnapshot confirmed = rig.state().snapshot;
  presenter->answer("/exports/snapshot.json");
  EXPECT_TRUE(rig.monitor->isExportFlowActive());  // writing
  // ... and after confirmation, before the worker runs.
  rig.fakes.cpu->totalUsage = 0.5;
  rig.deliver();
  // Without a real difference between the two snapshots, the comparison of the file below would
  // prove nothing.
  ASSERT_NE(rig.state().snapshot, confirmed);

  finishWorker();
  ASSERT_EQ(writer->files.count("/exports/snapshot.json"), 1u);
  EXPECT_EQ(writer->files["/exports/snapshot.json"], documentOf(confirmed));
  EXPECT_FALSE(rig.monitor->isExportFlowActive());
  EXPECT_TRUE(presenter->failures.empty());
}

TEST_F(ExportFlowTest, AValueJsonCannotHoldShowsTheAlertOnce) {
  // JSON has no notation for NaN, so encoding fails in the worker and the writer is never reached.
  rig.fakes.cpu->totalUsage = std::numeric_limits<double>::quiet_NaN();
  rig.deliver();
  rig.monitor->exportSnapshot();
  presenter->answer("/exports/nan.json");
  finishWorker();
  EXPECT_EQ(writer->writes, 0);
  ASSERT_EQ(presenter->failures.size(), 1u);
  EXPECT_EQ(presenter->failures[0].message, "Snapshot Export Failed");
  EXPECT_EQ(presenter->failures[0].detail, model::encodedSnapshot(rig.state().snapshot).error().message);
  EXPECT_FALSE(rig.monitor->isExportFlowActive());
}

TEST_F(ExportFlowTest, AFailedWriteShowsTheAlertAndALaterExportWorks) {
  rig.deliver();
  writer->failure = platform::FileWriteError{"Could not write “/ro/x.json”: Permission denied"};
  rig.monitor->exportSnapshot();
  presenter->answer("/ro/x.json");
  finishWorker();
  ASSERT_EQ(presenter->failures.size(), 1u);
  EXPECT_EQ(presenter->failures[0].detail, "Could not write “/ro/x.json”: Permission denied");
  EXPECT_FALSE(rig.monitor->isExportFlowActive());

  // The second export runs through the same monitor and services, so a failure must leave the flow
  // ready for use. The count of failures staying at 1 shows that the success raised no alert.
  writer->failure.reset();
  rig.monitor->exportSnapshot();
  presenter->answer("/rw/x.json");
  finishWorker();
  EXPECT_EQ(writer->files.count("/rw/x.json"), 1u);
  EXPECT_EQ(presenter->failures.size(), 1u);
}

TEST_F(ExportFlowTest, AMonitorThatGoesAwayCancelsTheExport) {
  rig.deliver();
  rig.monitor->exportSnapshot();
  presenter->answer("/exports/late.json");
  ASSERT_EQ(starter.pending(), 1u);
  // The subscription goes before the monitor, in the same order as in the rig's destructor.
  rig.subscription.reset();
  rig.monitor.reset();  // before the worker ran
  // The main thread may still hold entries from earlier work, so the test compares counts instead
  // of expecting an empty queue.
  const std::size_t queued = rig.main.pendingCount();
  starter.runAll();
  EXPECT_EQ(writer->writes, 0);
  EXPECT_EQ(rig.main.pendingCount(), queued) << "the cancelled worker posts nothing";
  rig.main.runPending();
  EXPECT_TRUE(presenter->failures.empty());
}

TEST_F(ExportFlowTest, AnswerAfterTheMonitorWentAwayDoesNothing) {
  rig.monitor->exportSnapshot();
  rig.subscription.reset();
  rig.monitor.reset();
  // The dialog can outlive the monitor, so its answer must cope with finding no flow to continue.
  presenter->answer("/exports/orphan.json");
  EXPECT_EQ(starter.pending(), 0u);
  EXPECT_EQ(writer->writes, 0);
}

TEST_F(ExportFlowTest, ACancellationDuringEncodingStopsBeforeTheWrite) {
  ExportWorkerTask task;
  // With the task already cancelled, runWorker() returns false and leaves the writer untouched.
  task.cancel();
  EXPECT_FALSE(SnapshotExportFlow::runWorker(task, rig.state().snapshot, "/x.json", *writer));
  EXPECT_EQ(writer->writes, 0);
}

TEST_F(ExportFlowTest, TheWorkerRunsOnADetachedThreadByDefault) {
  rig.deliver();
  // The job runs on a real thread here, so the test needs a signal to wait for. The promise is
  // captured by reference and must therefore outlive that use.
  std::promise<void> done;
  auto finished = done.get_future();
  rig.monitor->setExportServices({presenter, writer, [&](std::function<void()> job) {
                                    SnapshotExportFlow::startDetachedThread([job = std::move(job), &done] {
                                      job();
                                      // The signal comes after job() has returned, so the
                                      // completion is already queued when the test wakes and runs
                                      // the main thread.
                                      done.set_value();
                                    });
                                  }});
  rig.monitor->exportSnapshot();
  presenter->answer("/exports/thread.json");
  finished.get();  // the worker has written and posted its completion
  rig.main.runPending();
  EXPECT_EQ(writer->files.count("/exports/thread.json"), 1u);
  EXPECT_FALSE(rig.monitor->isExportFlowActive());
}

}  // namespace
}  // namespace hv::sampling
