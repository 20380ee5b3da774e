#pragma once

// The export's save dialog and failure alert on Qt's own widgets (not the
// desktop's native dialogs, so they behave the same everywhere, the
// offscreen platform included):
//
// - a fresh QFileDialog per export, shown without blocking as a window of
//   its own: save mode, the given title and suggested name, JSON documents
//   only (a chosen name without the .json suffix gets it), creating folders
//   allowed, asking before replacing a file; it opens in the last folder
//   used, else the documents folder;
// - a modal QMessageBox with the message as its text and the error's own
//   text as informative text.

#include <QPointer>
#include <QString>
#include <memory>

#include "sampling/snapshot_export_presenter.h"

class QWidget;

namespace hv::ui::toolkit {

class QtSnapshotExportPresenter final : public sampling::SnapshotExportPresenter {
 public:
  static constexpr const char* nameFilter = "JSON documents (*.json)";

  // `parent` centres the alert over a window (may be null).
  explicit QtSnapshotExportPresenter(QWidget* parent = nullptr);

  void chooseLocation(const sampling::SaveRequest& request,
                      std::function<void(std::optional<std::string>)> completion) override;
  void showFailure(const std::string& message, const std::string& detail) override;

  // The chosen path with the .json suffix ensured.
  static QString withJSONSuffix(const QString& path);

 private:
  QPointer<QWidget> parent_;
  // Shared with the open dialog, which may outlive the presenter.
  std::shared_ptr<QString> lastFolder_ = std::make_shared<QString>();
};

}  // namespace hv::ui::toolkit
