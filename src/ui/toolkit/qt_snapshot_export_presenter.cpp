/*
 * Asks where to save a snapshot without blocking the caller, and reports failures in an alert that
 * does block until dismissed. Each request gets its own dialog, whose two handlers share one
 * completion callback; whichever runs first takes it. The last used folder is shared state that
 * later requests start from.
 */
#include "ui/toolkit/qt_snapshot_export_presenter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <memory>

namespace hv::ui::toolkit {

QtSnapshotExportPresenter::QtSnapshotExportPresenter(QWidget* parent) : parent_(parent) {}

QString QtSnapshotExportPresenter::withJSONSuffix(const QString& path) {
  // Only the part after the last dot counts, in any case: "a.JSON" stays as it is, "a.txt" becomes
  // "a.txt.json".
  return QFileInfo(path).suffix().compare(QStringLiteral("json"), Qt::CaseInsensitive) == 0
             ? path
             : path + QStringLiteral(".json");
}

void QtSnapshotExportPresenter::chooseLocation(const sampling::SaveRequest& request,
                                               std::function<void(std::optional<std::string>)> completion) {
  // A window of its own, not a sheet of the dashboard: no parent.
  auto* dialog = new QFileDialog(nullptr, QString::fromStdString(request.title));
  // With no parent to own it, the dialog frees itself when closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QString::fromLatin1(nameFilter));
  dialog->setDefaultSuffix(QStringLiteral("json"));
  // Empty until a first save is accepted, and the folder may have been removed since; the home
  // folder is the last resort.
  QString folder = *lastFolder_;
  if (folder.isEmpty() || !QDir(folder).exists()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  }
  dialog->setDirectory(folder);
  dialog->selectFile(QString::fromStdString(request.suggestedName));

  // Answered exactly once: by the dialog's result, or as cancelled when the
  // dialog goes away unanswered.
  auto answer = std::make_shared<std::function<void(std::optional<std::string>)>>(std::move(completion));
  // Captures the shared pointers rather than the presenter, which may be gone by the time the user
  // answers.
  QObject::connect(dialog, &QFileDialog::finished, dialog, [lastFolder = lastFolder_, dialog, answer](int result) {
    if (!*answer) return;
    // Emptied before the call, so that the destroyed handler, or a reentrant one, finds nothing
    // left to answer.
    auto reply = std::exchange(*answer, {});
    const QStringList files = dialog->selectedFiles();
    if (result != QDialog::Accepted || files.isEmpty() || files.front().isEmpty()) {
      reply(std::nullopt);
      return;
    }
    const QString path = withJSONSuffix(files.front());
    *lastFolder = QFileInfo(path).absolutePath();
    reply(path.toStdString());
  });
  // Runs on every deletion; after a normal finish the callback is already empty and nothing
  // happens.
  QObject::connect(dialog, &QObject::destroyed, [answer] {
    if (*answer) std::exchange(*answer, {})(std::nullopt);
  });
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void QtSnapshotExportPresenter::showFailure(const std::string& message, const std::string& detail) {
  // The parent pointer reads as null once its window is destroyed, and the alert then opens
  // without a parent.
  QMessageBox alert(QMessageBox::Warning, QString::fromStdString(message), QString::fromStdString(message),
                    QMessageBox::Ok, parent_);
  alert.setInformativeText(QString::fromStdString(detail));
  alert.exec();
}

}  // namespace hv::ui::toolkit
