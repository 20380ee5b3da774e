#pragma once

// The dashboard's footer: the version text and the time of the last update,
// in one row when the width offered reaches 720 points, else stacked
// (spacing 3); caption2 style in the secondary colour, padded 4
// horizontally and 6 at the bottom.

#include <QString>
#include <QWidget>

#include "model/date.h"

namespace hv::ui::components {
class VitalsHorizontalFit;
}
namespace hv::ui::toolkit {
class TextLabel;
}

namespace hv::ui::dashboard {

class DashboardFooter : public QWidget {
  Q_OBJECT

 public:
  static constexpr double breakpoint = 720;

  explicit DashboardFooter(const QString& versionText, QWidget* parent = nullptr);

  void apply(model::Date timestamp);

  components::VitalsHorizontalFit* fit() const { return fit_; }
  QString versionText() const;
  QString updateText() const;

 private:
  struct Form {
    toolkit::TextLabel* version;
    toolkit::TextLabel* update;
  };
  QWidget* makeForm(bool wide, const QString& versionText, Form& form);

  Form wide_;
  Form narrow_;
  components::VitalsHorizontalFit* fit_;
  model::Date shownTimestamp_{};
  bool hasShown_ = false;
};

}  // namespace hv::ui::dashboard
