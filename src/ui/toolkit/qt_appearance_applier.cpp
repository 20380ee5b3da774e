/*
 * Builds dark and light palettes from a few base colours plus theme text colours, and installs one
 * of them, or the palette captured at construction, on the whole application. Both palettes come
 * from the same helper, which derives bevel shades and disabled text from its arguments. Switching
 * installs the palette first, then records the appearance and emits the signal.
 */
#include "ui/toolkit/qt_appearance_applier.h"

#include <QApplication>

#include "ui/toolkit/qt_colors.h"

namespace hv::ui::toolkit {
namespace {
using viewmodel::Color;
using viewmodel::ColorScheme;
using viewmodel::VitalsTheme;

QColor rgb(double r, double g, double b) { return toQColor(Color{r, g, b, 1}); }

// Text colours are the theme's primary and secondary styles laid over the
// window colour, so that roles that must be opaque stay opaque.
QColor over(const QColor& top, const QColor& bottom) {
  // Source-over blending per channel, returning an opaque colour: a white top at alpha 0.6 over a
  // channel of 0.10 gives 1 * 0.6 + 0.10 * 0.4 = 0.64.
  const double a = top.alphaF();
  return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                          static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                          static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

QPalette makePalette(ColorScheme scheme, const QColor& window, const QColor& base, const QColor& button,
                     const QColor& highlight) {
  const QColor text = over(toQColor(VitalsTheme::primary(scheme)), window);
  const QColor dimmed = over(toQColor(VitalsTheme::secondary(scheme)), window);
  const bool dark = scheme == ColorScheme::dark;
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  // The factors are percentages of brightness: 115 raises a dark base by 15%, while 104 divides a
  // light one by 1.04, taking white from 255 to about 245.
  p.setColor(QPalette::AlternateBase, dark ? base.lighter(115) : base.darker(104));
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, dimmed);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::black));
  p.setColor(QPalette::Light, dark ? button.lighter(140) : QColor(Qt::white));
  p.setColor(QPalette::Midlight, dark ? button.lighter(120) : button.darker(105));
  p.setColor(QPalette::Mid, dark ? button.darker(120) : button.darker(130));
  p.setColor(QPalette::Dark, dark ? button.darker(160) : button.darker(160));
  p.setColor(QPalette::Shadow, QColor(0, 0, 0, dark ? 200 : 120));
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, QColor(Qt::white));
  p.setColor(QPalette::Link, highlight);
  p.setColor(QPalette::LinkVisited, highlight.darker(120));
  // Calls without a group set the role in all groups, so these disabled overrides must come after
  // them or be overwritten.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, dimmed);
  }
  return p;
}
}  // namespace

// The palette is copied here, so construct this object before anything else sets an application
// palette; otherwise the system choice would restore that one.
QtAppearanceApplier::QtAppearanceApplier(QObject* parent)
    : QObject(parent), systemPalette_(QApplication::palette()) {}

QPalette QtAppearanceApplier::darkPalette() {
  return makePalette(ColorScheme::dark, rgb(0.10, 0.11, 0.14), rgb(0.075, 0.085, 0.115), rgb(0.16, 0.17, 0.21),
                     toQColor(VitalsTheme::blue));
}

QPalette QtAppearanceApplier::lightPalette() {
  return makePalette(ColorScheme::light, rgb(0.95, 0.96, 0.98), rgb(1, 1, 1), rgb(0.91, 0.92, 0.95),
                     toQColor(VitalsTheme::blue));
}

void QtAppearanceApplier::apply(model::Appearance appearance) {
  switch (appearance) {
    case model::Appearance::system:
      QApplication::setPalette(systemPalette_);
      break;
    case model::Appearance::dark:
      QApplication::setPalette(darkPalette());
      break;
    case model::Appearance::light:
      QApplication::setPalette(lightPalette());
      break;
  }
  // Updated before the signal, so a slot sees the new palette and the matching
  // appliedAppearance(). Applying the same appearance again still emits.
  applied_ = appearance;
  Q_EMIT appearanceApplied(appearance);
}

}  // namespace hv::ui::toolkit
