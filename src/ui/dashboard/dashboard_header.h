#pragma once

// The dashboard's header: the identity (logo, name, tagline) and the
// controls (the live or paused badge, the refresh picker, and the Pause or
// Resume, Refresh, Export and Quit buttons), in one row when the width
// offered reaches 900 points, else the identity above the controls; on the
// card surface in a rounded rectangle of radius 22 with a white border at
// opacity 0.08, padded 16. Rebuilt only when the refresh interval or the
// pause state changes; the callbacks take no part.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/platform_words.h"
#include "ui/components/section_guard.h"
#include "ui/toolkit/cached_layer.h"
#include "ui/viewmodel/dashboard_model.h"

class QComboBox;

namespace hv::ui::components {
class CapsuleButton;
class VitalsHorizontalFit;
}  // namespace hv::ui::components

namespace hv::ui::dashboard {

class StatusBadge;

struct HeaderActions {
  std::function<void(double)> onRefreshIntervalChange;
  std::function<void()> onTogglePause;
  std::function<void()> onRefresh;
  std::function<void()> onExport;
  std::function<void()> onQuit;
};

class DashboardHeader : public QWidget {
  Q_OBJECT

 public:
  static constexpr double breakpoint = 900;
  static constexpr double padding = 16;
  static constexpr double cornerRadius = 22;
  static constexpr double borderOpacity = 0.08;
  static constexpr double pickerWidth = 84;

  DashboardHeader(const model::PlatformWords& words, HeaderActions actions, QWidget* parent = nullptr);

  void apply(double refreshInterval, bool isPaused);

  int rebuildCount() const { return guard_.rebuildCount(); }
  components::VitalsHorizontalFit* fit() const { return fit_; }
  const viewmodel::HeaderStatus& status() const { return status_; }
  // The controls of the form shown.
  StatusBadge* badge() const;
  QComboBox* refreshPicker() const;
  components::CapsuleButton* toggleButton() const;
  components::CapsuleButton* button(const QString& title) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // One form's controls; both forms are built and kept alike.
  struct Controls {
    StatusBadge* badge;
    QComboBox* picker;
    components::CapsuleButton* toggle;
    std::vector<components::CapsuleButton*> buttons;
  };
  QWidget* makeIdentity(const model::PlatformWords& words);
  QWidget* makeControls(Controls& controls);
  QWidget* makeForm(bool wide, const model::PlatformWords& words, Controls& controls);
  const Controls& shown() const;
  void rebuild(double refreshInterval, bool isPaused);

  HeaderActions actions_;
  components::SectionGuard<std::pair<double, bool>> guard_;
  viewmodel::HeaderStatus status_;
  Controls wide_;
  Controls narrow_;
  components::VitalsHorizontalFit* fit_;
  struct SurfaceKey {
    QRgb surface;
    QRgb border;
    bool operator==(const SurfaceKey&) const = default;
  };
  toolkit::CachedLayer<SurfaceKey> surface_;
};

}  // namespace hv::ui::dashboard
