/*
 * Builds the identity and the controls twice, for a wide and a narrow form, and keeps both sets in
 * the same state while a width-dependent container shows one. User input leaves through the
 * callbacks in actions_; new state comes back through apply(), whose guard decides whether
 * rebuild() runs. The getters look up the form on display at the time of the call, so the pointers
 * they return can differ after a resize. Logo and card surface are painted through cached layers.
 */
#include "ui/dashboard/dashboard_header.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/capsule_button.h"
#include "ui/components/menu_picker.h"
#include "ui/components/vitals_horizontal_fit.h"
#include "ui/components/qt_paint.h"
#include "ui/dashboard/status_badge.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/shapes.h"
#include "ui/toolkit/symbols.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;
using viewmodel::DashboardModel;
using viewmodel::VitalsTheme;

namespace {

// The logo: "waveform.path.ecg" (22 points, bold, white) on a 46 × 46
// rounded square (radius 14) with a gradient from cyan at the top-leading to
// purple at the bottom-trailing corner.
class LogoMark : public QWidget {
 public:
  static constexpr double side = 46;
  static constexpr double cornerRadius = 14;
  static constexpr double symbolPoints = 22;

  LogoMark() { setFrame(this, side, side); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The key is a constant 0 because the logo has no state that changes its picture; the size is
    // passed separately.
    layer_.draw(painter, QPointF(), QSizeF(size()), 0, [&](QPainter& p) {
      const QRectF bounds(rect());
      QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
      gradient.setColorAt(0, paintColor(VitalsTheme::cyan));
      gradient.setColorAt(1, paintColor(VitalsTheme::purple));
      fillShape(p, Shape::roundedRectangle(cornerRadius), bounds, gradient);
      const double symbol = Symbols::imageSide(symbolPoints);
      // The pixmap is requested for the pixel ratio of the device being painted on, which may be
      // the layer's and not the widget's, so that the symbol stays sharp on scaled displays.
      const QPixmap image = Symbols::pixmap("waveform.path.ecg", symbol, Qt::white, p.device()->devicePixelRatioF());
      // Centres the symbol in the square: an image 30 wide would start at (46 - 30) / 2 = 8 from
      // the left and from the top.
      p.drawPixmap(QPointF((side - symbol) / 2, (side - symbol) / 2), image);
    });
  }

 private:
  CachedLayer<int> layer_;
};

}  // namespace

// actions_ is filled in the initializer list, before makeForm() runs, because the buttons built
// there keep references to its members.
DashboardHeader::DashboardHeader(const model::PlatformWords& words, HeaderActions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* outer = vstack(0);
  setPadding(outer, padding);
  setLayout(outer);
  fit_ = new components::VitalsHorizontalFit(breakpoint, makeForm(true, words, wide_),
                                             makeForm(false, words, narrow_));
  add(outer, fit_);
  // Sets badge, picker and toggle to an interval of 1 second, not paused, until the owner calls
  // apply(). This goes around guard_ and is not counted by rebuildCount().
  rebuild(1, false);
}

QWidget* DashboardHeader::makeIdentity(const model::PlatformWords& words) {
  auto* identity = new QWidget;
  auto* row = hstack(12);
  identity->setLayout(row);
  add(row, new LogoMark);
  auto* names = vstack(2);
  add(names, new TextLabel(QString::fromUtf8(DashboardModel::applicationName),
                           Fonts::system(23, QFont::Bold, FontDesign::rounded)));
  auto* tagline = new TextLabel(qtext(DashboardModel::identitySubtitle(words)), Fonts::style(TextStyle::caption));
  vitalsSecondaryForeground(tagline);
  add(names, tagline);
  add(row, names);
  return identity;
}

// Runs once per form and leaves the new widgets in `controls`, where rebuild() and the getters
// find them.
QWidget* DashboardHeader::makeControls(Controls& controls) {
  auto* widget = new QWidget;
  auto* row = hstack(8);
  widget->setLayout(row);
  controls.badge = new StatusBadge;
  add(row, controls.badge);

  controls.picker = new MenuPicker;
  controls.picker->setAccessibleName(QStringLiteral("Refresh"));
  for (const viewmodel::RefreshOption& option : DashboardModel::refreshOptions()) {
    // The seconds travel as item data beside the label, so the handler below reads the interval
    // from the chosen item and need not parse its text.
    controls.picker->addItem(qtext(option.label), option.seconds);
  }
  setFrame(controls.picker, pickerWidth, -1);
  // Only a choice by the user writes the setting.
  connect(controls.picker, &QComboBox::activated, this, [this, picker = controls.picker](int index) {
    // The index is checked before the item data is read: with -1 there is no item, and the missing
    // data would convert to an interval of 0. An unset callback is skipped.
    if (index >= 0 && actions_.onRefreshIntervalChange) {
      actions_.onRefreshIntervalChange(picker->itemData(index).toDouble());
    }
  });
  add(row, controls.picker);

  // Wraps a callback so that a click does nothing when the function is empty. The closure refers
  // to the function itself and takes no copy, so pass only members of actions_; a temporary would
  // be gone by the time of the click.
  auto call = [](const std::function<void()>& f) {
    return [&f] {
      if (f) f();
    };
  };
  controls.toggle = new components::CapsuleButton(QStringLiteral("Pause"), QStringLiteral("pause.fill"),
                                                  call(actions_.onTogglePause));
  // The list order is also the order in the row. The toggle is in the list as well, so that
  // button() can find it by title.
  controls.buttons = {
      controls.toggle,
      new components::CapsuleButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"),
                                    call(actions_.onRefresh)),
      new components::CapsuleButton(QStringLiteral("Export"), QStringLiteral("square.and.arrow.up"),
                                    call(actions_.onExport)),
      new components::CapsuleButton(QStringLiteral("Quit"), QStringLiteral("power"), call(actions_.onQuit)),
  };
  for (auto* b : controls.buttons) add(row, b);
  return widget;
}

QWidget* DashboardHeader::makeForm(bool wide, const model::PlatformWords& words, Controls& controls) {
  auto* form = new QWidget;
  QBoxLayout* layout = nullptr;
  if (wide) {
    auto* row = hstack(16);
    add(row, makeIdentity(words));
    addSpacer(row, 12);
    add(row, makeControls(controls));
    layout = row;
  } else {
    auto* column = vstack(12);
    add(column, makeIdentity(words));
    add(column, makeControls(controls));
    layout = column;
  }
  form->setLayout(layout);
  return form;
}

// Every public getter for a control goes through here, so callers get the widget the user can see
// and not its twin in the other form.
const DashboardHeader::Controls& DashboardHeader::shown() const {
  return fit_->isShowingPrimary() ? wide_ : narrow_;
}

StatusBadge* DashboardHeader::badge() const { return shown().badge; }
QComboBox* DashboardHeader::refreshPicker() const { return shown().picker; }
components::CapsuleButton* DashboardHeader::toggleButton() const { return shown().toggle; }

// Compares with the titles as they are now. rebuild() retitles the toggle, so it is found only
// under its current title; an unknown title gives nullptr.
components::CapsuleButton* DashboardHeader::button(const QString& title) const {
  for (auto* b : shown().buttons) {
    if (b->title() == title) return b;
  }
  return nullptr;
}

void DashboardHeader::apply(double refreshInterval, bool isPaused) {
  guard_.rebuildIfChanged({refreshInterval, isPaused}, [&] { rebuild(refreshInterval, isPaused); });
}

void DashboardHeader::rebuild(double refreshInterval, bool isPaused) {
  status_ = DashboardModel::headerStatus(isPaused);
  const auto index = DashboardModel::refreshOptionIndex(refreshInterval);
  // Both forms get the same state, so a resize can switch between them without another rebuild.
  for (Controls* c : {&wide_, &narrow_}) {
    c->badge->setStatus(qtext(status_.badgeText), paintColor(status_.badgeColor));
    // An interval that is not among the options clears the selection with -1. Setting the index
    // from code does not emit activated(), so this never writes the setting back.
    c->picker->setCurrentIndex(index ? static_cast<int>(*index) : -1);
    c->toggle->setTitle(qtext(status_.toggleTitle));
    c->toggle->setSystemImage(qtext(status_.toggleSymbol));
  }
}

void DashboardHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor surface = toQColor(VitalsTheme::cardSurface(colorScheme(this)));
  QColor border(Qt::white);
  border.setAlphaF(static_cast<float>(borderOpacity));
  // Both colours are in the key, so a change of colour scheme that alters the surface colour
  // redraws the layer. The border's opacity of 0.08 becomes an alpha of about 20 out of 255.
  surface_.draw(painter, QPointF(), QSizeF(size()), SurfaceKey{surface.rgba(), border.rgba()}, [&](QPainter& p) {
    const Shape shape = Shape::roundedRectangle(cornerRadius);
    vitalsBackground(p, QRectF(rect()), surface, shape);
    strokeBorder(p, shape, QRectF(rect()), border, 1);
  });
}

}  // namespace hv::ui::dashboard
