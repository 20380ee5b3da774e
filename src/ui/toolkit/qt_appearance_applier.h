#pragma once

// Applies the appearance setting application-wide: a dark or a light
// palette made from the theme, or, for "system", the palette the platform
// gave the application before any appearance was applied. Widgets receive
// a palette change and repaint; the colour scheme they paint in is read from
// their palette. Main thread only; QApplication must exist.

#include <QObject>
#include <QPalette>

#include "model/app_settings.h"

namespace hv::ui::toolkit {

class QtAppearanceApplier : public QObject, public model::AppearanceApplier {
  Q_OBJECT

 public:
  explicit QtAppearanceApplier(QObject* parent = nullptr);

  void apply(model::Appearance appearance) override;

  model::Appearance appliedAppearance() const { return applied_; }
  const QPalette& systemPalette() const { return systemPalette_; }

  static QPalette darkPalette();
  static QPalette lightPalette();

 Q_SIGNALS:
  void appearanceApplied(hv::model::Appearance appearance);

 private:
  QPalette systemPalette_;
  model::Appearance applied_ = model::Appearance::system;
};

}  // namespace hv::ui::toolkit
