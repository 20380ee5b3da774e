/*
 * Fills a plain widget with one dashboard view and takes its title and sizes from the dashboard
 * model.
 */
#include "app/gui/dashboard_window.h"

#include <QVBoxLayout>

#include "ui/toolkit/symbols.h"
#include "ui/viewmodel/dashboard_model.h"

namespace hv::app::gui {
using ui::viewmodel::DashboardModel;

DashboardWindow::DashboardWindow(ui::dashboard::DashboardEnvironment environment, QWidget* parent)
    : QWidget(parent) {
  setWindowTitle(QString::fromUtf8(DashboardModel::applicationName));
  const QIcon icon = ui::toolkit::Symbols::icon("waveform.path.ecg");
  if (!icon.isNull()) setWindowIcon(icon);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Created without a parent: adding it to the layout makes this window its parent, and the window
  // then deletes it. `dashboard_` is only a borrowed pointer.
  dashboard_ = new ui::dashboard::DashboardView(std::move(environment));
  layout->addWidget(dashboard_);
  setMinimumSize(static_cast<int>(DashboardModel::minimumWindowWidth),
                 static_cast<int>(DashboardModel::minimumWindowHeight));
  resize(static_cast<int>(DashboardModel::windowWidth), static_cast<int>(DashboardModel::windowHeight));
}

}  // namespace hv::app::gui
