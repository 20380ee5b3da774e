/*
 * Drives the snapshot export from the request to the written file, with real dialogs and a real
 * file writer, while the clock, the worker and the main queue are under the test's control.
 * exportSnapshot opens a file dialog, Save hands the write to the starter, and finishWorker runs
 * the write and then its completion, including any failure alert. Because the write waits for the
 * test, readings can be delivered before and after confirmation. The event loop has to run before
 * a dialog is looked up.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "model/snapshot_document.h"
#include "platform/linux/posix_atomic_file_writer.h"
#include "tests/doubles/scoped_time_zone.h"
#include "tests/doubles/snapshot_export.h"
#include "tests/doubles/temporary_tree.h"
#include "tests/sampling/monitor_rig.h"
#include "ui/toolkit/qt_snapshot_export_presenter.h"

namespace hv::ui::toolkit {
namespace {
namespace fs = std::filesystem;
using hv::testing::ManualDetachedStarter;
using hv::testing::MonitorRig;

// Searches the top-level widgets, since the dialog has no parent to start from. Hidden dialogs are
// skipped, because a closed one can exist until it is deleted.
std::vector<QFileDialog*> openDialogs() {
  std::vector<QFileDialog*> dialogs;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialogs.push_back(d);
  }
  return dialogs;
}

// Closes every alert that comes up while the event loop runs (the alert's
// own modal loop included) and notes its texts.
class AlertWatcher {
 public:
  struct Alert {
    QString text;
    QString detail;
  };
  AlertWatcher() {
    // The lambda uses this without a context object. That holds because timer_ is a member
    // declared after alerts, so it is destroyed first and takes the connection with it.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        alerts.push_back(Alert{box->text(), box->informativeText()});
        // Ends the alert's modal loop, without which finishWorker would not return. The texts are
        // noted first, while the box is still open.
        box->done(QMessageBox::Ok);
      }
    });
    // A zero interval fires on every pass of the event loop once pending events are handled, also
    // in a loop nested inside the alert.
    timer_.start(0);
  }
  std::vector<Alert> alerts;

 private:
  QTimer timer_;
};

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A directory iterator gives no fixed order, and the tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// Reads the bytes unchanged for an exact comparison. A file that cannot be opened gives an empty
// string.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class QtExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.make();
    rig.monitor->setExportServices(
        {presenter, std::make_shared<platform::linux::PosixAtomicFileWriter>(), starter.starter()});
    rig.monitor->togglePause();
  }
  void TearDown() override {
    // A dialog may still be open when a test ends or an assertion stops it early, and the next
    // test's theDialog would count it.
    for (QFileDialog* d : openDialogs()) d->close();
    QApplication::processEvents();
  }

  QFileDialog* theDialog() {
    QApplication::processEvents();
    const auto dialogs = openDialogs();
    // Null stands for no dialog as well as for several, so the null checks in the tests also catch
    // a second dialog.
    return dialogs.size() == 1 ? dialogs.front() : nullptr;
  }
  // Types the path into the name field and presses Save.
  void save(QFileDialog* dialog, const fs::path& path) {
    // The line edit is found by its object name inside Qt's own dialog. A native dialog has no
    // such child, so these helpers need the non-native one.
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path.string()));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
    QApplication::processEvents();
  }
  void cancel(QFileDialog* dialog) {
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QApplication::processEvents();
  }
  // The worker writes; its completion (and any alert) runs on the main thread.
  void finishWorker() {
    // The order matters: the write has to run before its completion can be waiting in the main
    // queue.
    starter.runAll();
    rig.main.runPending();
    QApplication::processEvents();
  }

  // Declared before the rig so that it is in force when the rig is built. The suggested file name
  // contains the time of day, which would otherwise vary with the machine's time zone.
  hv::testing::ScopedTimeZone zone{"UTC0"};
  MonitorRig rig;
  std::shared_ptr<QtSnapshotExportPresenter> presenter = std::make_shared<QtSnapshotExportPresenter>();
  ManualDetachedStarter starter;
  hv::testing::TemporaryTree tree;
};

TEST_F(QtExportTest, OneDialogForTwoQuickCallsWithTheTitleNameAndFilter) {
  // 5 March 2024, 14:07:09 UTC, which the file name below must show as 2024-03-05-140709.
  rig.clock->setNow(model::Date{std::chrono::sys_days{std::chrono::year{2024} / 3 / 5}} + std::chrono::hours{14} +
                    std::chrono::minutes{7} + std::chrono::seconds{9});
  rig.deliver();
  rig.monitor->exportSnapshot();
  // Called before the event loop has run again, so the first request must already block this one.
  rig.monitor->exportSnapshot();
  QFileDialog* dialog = theDialog();
  ASSERT_NE(dialog, nullptr) << openDialogs().size() << " dialogs";
  EXPECT_EQ(dialog->windowTitle(), "Export System Snapshot");
  EXPECT_EQ(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), "HostVitals-2024-03-05-140709.json");
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->nameFilters(), QStringList{"JSON documents (*.json)"});
  EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
  auto* newFolder = dialog->findChild<QToolButton*>("newFolderButton");
  ASSERT_NE(newFolder, nullptr);
  EXPECT_TRUE(newFolder->isVisible() && newFolder->isEnabled()) << "creating folders is allowed";
  EXPECT_EQ(dialog->parentWidget(), nullptr) << "a window of its own";
}

TEST_F(QtExportTest, CancelLeavesNoFileNoAlertAndANewExportOpensAtOnce) {
  AlertWatcher alerts;
  rig.monitor->exportSnapshot();
  QFileDialog* dialog = theDialog();
  ASSERT_NE(dialog, nullptr);
  cancel(dialog);
  EXPECT_FALSE(rig.monitor->isExportFlowActive());
  // Nothing was handed to the worker, so the flow ended with the cancel itself and not through a
  // completion.
  EXPECT_EQ(starter.pending(), 0u);
  finishWorker();
  EXPECT_TRUE(alerts.alerts.empty());
  EXPECT_TRUE(entries(tree.root()).empty());

  rig.monitor->exportSnapshot();
  EXPECT_NE(theDialog(), nullptr);
}

TEST_F(QtExportTest, AGoodExportWritesTheDocumentOfTheConfirmedSnapshot) {
  AlertWatcher alerts;
  rig.deliver();
  rig.monitor->exportSnapshot();
  QFileDialog* dialog = theDialog();
  ASSERT_NE(dialog, nullptr);
  rig.fakes.cpu->totalUsage = 0.9;  // a reading while the dialog is open
  rig.deliver();
  // Taken after the 0.9 reading and before Save. The file must match this state, neither the one
  // from when the dialog opened nor the 0.1 delivered before the worker runs.
  const model::SystemSnapshot confirmed = rig.state().snapshot;
  // A name without the suffix gets it.
  save(dialog, fs::path(tree.root()) / "snapshot");
  rig.fakes.cpu->totalUsage = 0.1;  // and one after confirmation
  rig.deliver();
  finishWorker();

  const fs::path written = fs::path(tree.root()) / "snapshot.json";
  ASSERT_TRUE(fs::is_regular_file(written));
  EXPECT_EQ(contents(written), model::encodedSnapshot(confirmed).value());
  EXPECT_EQ(entries(tree.root()), std::vector<std::string>{"snapshot.json"}) << "no temporary file left";
  EXPECT_TRUE(alerts.alerts.empty());
  EXPECT_FALSE(rig.monitor->isExportFlowActive());
}

TEST_F(QtExportTest, AFailingTargetShowsTheAlertOnceAndLeavesNothingBehind) {
  // A folder path whose parent is a regular file fails for every user, root too.
  tree.write("/blocker", "not a folder");
  AlertWatcher alerts;
  rig.deliver();
  rig.monitor->exportSnapshot();
  QFileDialog* dialog = theDialog();
  ASSERT_NE(dialog, nullptr);
  save(dialog, fs::path(tree.root()) / "blocker" / "snapshot.json");
  finishWorker();

  ASSERT_EQ(alerts.alerts.size(), 1u);
  EXPECT_EQ(alerts.alerts[0].text, "Snapshot Export Failed");
  // This is the system's text for ENOTDIR, the error for a path that goes through a regular file.
  EXPECT_TRUE(alerts.alerts[0].detail.contains("Not a directory")) << alerts.alerts[0].detail.toStdString();
  EXPECT_TRUE(alerts.alerts[0].detail.contains("blocker/snapshot.json"));
  EXPECT_EQ(entries(tree.root()), std::vector<std::string>{"blocker"});
  EXPECT_EQ(contents(tree.path("/blocker")), "not a folder");
  EXPECT_FALSE(rig.monitor->isExportFlowActive());

  // A later export works.
  rig.monitor->exportSnapshot();
  // Fetched again, because the failed export has finished with the earlier dialog.
  dialog = theDialog();
  ASSERT_NE(dialog, nullptr);
  save(dialog, fs::path(tree.root()) / "good.json");
  finishWorker();
  EXPECT_TRUE(fs::is_regular_file(fs::path(tree.root()) / "good.json"));
  EXPECT_EQ(alerts.alerts.size(), 1u);
}

TEST_F(QtExportTest, ASnapshotWithANaNShowsTheAlert) {
  // JSON has no number for NaN, so the snapshot cannot be encoded. The user gets the same alert
  // title as for a failed write, and no file appears.
  rig.fakes.cpu->totalUsage = std::numeric_limits<double>::quiet_NaN();
  rig.deliver();
  AlertWatcher alerts;
  rig.monitor->exportSnapshot();
  QFileDialog* dialog = theDialog();
  ASSERT_NE(dialog, nullptr);
  save(dialog, fs::path(tree.root()) / "nan.json");
  finishWorker();
  ASSERT_EQ(alerts.alerts.size(), 1u);
  EXPECT_EQ(alerts.alerts[0].text, "Snapshot Export Failed");
  EXPECT_FALSE(alerts.alerts[0].detail.isEmpty());
  EXPECT_TRUE(entries(tree.root()).empty());
}

TEST_F(QtExportTest, ADialogClosedWithoutAnAnswerCountsAsCancelled) {
  rig.monitor->exportSnapshot();
  QFileDialog* dialog = theDialog();
  ASSERT_NE(dialog, nullptr);
  // Neither Save nor Cancel is pressed, yet the flow must end, since an active one keeps a new
  // export from opening its dialog.
  dialog->close();
  QApplication::processEvents();
  EXPECT_FALSE(rig.monitor->isExportFlowActive());
}

// The suffix is matched without regard to case. Another extension is kept and .json is added after
// it, so b.txt becomes b.txt.json.
TEST(QtExportNames, JSONSuffixIsEnsured) {
  EXPECT_EQ(QtSnapshotExportPresenter::withJSONSuffix("/a/b.json"), "/a/b.json");
  EXPECT_EQ(QtSnapshotExportPresenter::withJSONSuffix("/a/b.JSON"), "/a/b.JSON");
  EXPECT_EQ(QtSnapshotExportPresenter::withJSONSuffix("/a/b.txt"), "/a/b.txt.json");
}

}  // namespace
}  // namespace hv::ui::toolkit
