/*
 * Builds the footer twice, as a one-row and as a stacked form, and lets a width-dependent
 * container show one of them. Each text exists once per form, so apply() writes the update time to
 * both and the getters ask the container which form to read.
 */
#include "ui/dashboard/dashboard_footer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/components/vitals_horizontal_fit.h"
#include "ui/components/qt_paint.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/text_label.h"
#include "ui/viewmodel/dashboard_model.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;

DashboardFooter::DashboardFooter(const QString& versionText, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* outer = vstack(0);
  setLayout(outer);
  // Each makeForm() call fills the Form it is given as a side effect. The two calls may run in
  // either order, since they write to separate members.
  fit_ = new components::VitalsHorizontalFit(breakpoint, makeForm(true, versionText, wide_),
                                             makeForm(false, versionText, narrow_));
  add(outer, fit_);
  // Gives both update labels a text before the first real timestamp arrives; makeForm() leaves
  // them empty.
  apply(model::distantPast);
}

QWidget* DashboardFooter::makeForm(bool wide, const QString& versionText, Form& form) {
  auto* widget = new QWidget;
  vitalsSecondaryForeground(widget);
  const QFont& caption2 = Fonts::style(TextStyle::caption2);
  form.version = new TextLabel(versionText, caption2);
  form.update = new TextLabel(QString(), caption2);
  QBoxLayout* layout = nullptr;
  if (wide) {
    layout = hstack(0);
    add(layout, form.version);
    addSpacer(layout, 8);
    add(layout, form.update);
  } else {
    layout = vstack(3);
    add(layout, form.version);
    add(layout, form.update);
  }
  setPadding(layout, 4, 0, 4, 6);
  widget->setLayout(layout);
  return widget;
}

void DashboardFooter::apply(model::Date timestamp) {
  // The flag is needed because shownTimestamp_ starts as an ordinary Date value: a first timestamp
  // equal to it would otherwise be skipped and the labels would stay empty.
  if (hasShown_ && timestamp == shownTimestamp_) return;
  hasShown_ = true;
  shownTimestamp_ = timestamp;
  const QString text = qtext(viewmodel::DashboardModel::lastUpdateText(timestamp));
  // The form not shown is updated too, so a change of width never brings up an old time.
  wide_.update->setText(text);
  narrow_.update->setText(text);
}

QString DashboardFooter::versionText() const { return fit_->isShowingPrimary() ? wide_.version->text() : narrow_.version->text(); }
QString DashboardFooter::updateText() const { return fit_->isShowingPrimary() ? wide_.update->text() : narrow_.update->text(); }

}  // namespace hv::ui::dashboard
