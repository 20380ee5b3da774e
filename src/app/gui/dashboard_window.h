#pragma once

// The dashboard window: titled "Host Vitals", first 1280 × 820 points, at
// least 720 × 560, holding the DashboardView.

#include <QWidget>

#include "ui/dashboard/dashboard_view.h"

namespace hv::app::gui {

class DashboardWindow : public QWidget {
  Q_OBJECT

 public:
  explicit DashboardWindow(ui::dashboard::DashboardEnvironment environment, QWidget* parent = nullptr);

  ui::dashboard::DashboardView* dashboard() const { return dashboard_; }

 private:
  ui::dashboard::DashboardView* dashboard_;
};

}  // namespace hv::app::gui
