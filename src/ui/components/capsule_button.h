#pragma once

// A small capsule-shaped button: the symbol and the title in caption style,
// semibold, padded 12 horizontally and 8 vertically, on the primary colour at
// opacity 0.07 in a capsule. Pressing it (click, or space with focus) calls
// the action. The face dims while pressed. It takes focus from the keyboard
// only (tab), and only then draws a focus ring.

#include <QAbstractButton>
#include <functional>
#include <string>

#include "ui/toolkit/text_run.h"

namespace hv::ui::components {

class CapsuleButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr double horizontalPadding = 12;
  static constexpr double verticalPadding = 8;
  static constexpr double backgroundOpacity = 0.07;
  // Between the symbol and the title.
  static constexpr double labelSpacing = 5;

  CapsuleButton(const QString& title, const QString& systemImage, std::function<void()> action,
                QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSystemImage(const QString& systemImage);
  void setAction(std::function<void()> action);
  const QString& title() const { return title_.text(); }
  const QString& systemImage() const { return systemImage_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  toolkit::TextRun title_;
  QString systemImage_;
  std::string symbolKey_;
  double symbolSide_;
  std::function<void()> action_;
  bool showsFocusRing_ = false;
};

}  // namespace hv::ui::components
