/*
 * Measures, paints and wires up a capsule-shaped button. The constructor fixes the fonts and the
 * symbol's side length; sizeHint() adds these to the paddings, and paintEvent() centres the same
 * row of symbol, gap and title, so the two must change together. Clicks reach the stored action
 * through QAbstractButton's clicked signal. The focus handlers record whether focus came from the
 * keyboard, and paintEvent() reads that flag for the ring.
 */
#include "ui/components/capsule_button.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QPainter>
#include <cmath>

#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/shapes.h"
#include "ui/toolkit/symbols.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;

CapsuleButton::CapsuleButton(const QString& title, const QString& systemImage, std::function<void()> action,
                             QWidget* parent)
    : QAbstractButton(parent),
      title_(Fonts::style(TextStyle::caption, QFont::DemiBold)),
      systemImage_(systemImage),
      symbolKey_(systemImage.toStdString()),
      symbolSide_(Symbols::imageSide(QFontInfo(Fonts::style(TextStyle::caption)).pixelSize())),
      action_(std::move(action)) {
  title_.setText(title);
  setText(title);  // the accessible name
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  // Reads action_ at click time, so setAction() needs no new connection; with an empty action a
  // click does nothing.
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (action_) action_();
  });
}

void CapsuleButton::setTitle(const QString& title) {
  if (!title_.setText(title)) return;
  setText(title);
  updateGeometry();
  update();
}

// No updateGeometry() here: symbolSide_ comes from the font alone, so a new symbol cannot change
// the size. symbolKey_ must follow systemImage_, because painting reads only the key.
void CapsuleButton::setSystemImage(const QString& systemImage) {
  if (systemImage == systemImage_) return;
  systemImage_ = systemImage;
  symbolKey_ = systemImage.toStdString();
  update();
}

// Focus set by code or regained on window activation has another reason and shows no ring.
void CapsuleButton::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  showsFocusRing_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                    reason == Qt::ShortcutFocusReason;
  QAbstractButton::focusInEvent(event);
}

void CapsuleButton::focusOutEvent(QFocusEvent* event) {
  showsFocusRing_ = false;
  QAbstractButton::focusOutEvent(event);
}

void CapsuleButton::setAction(std::function<void()> action) { action_ = std::move(action); }

// With a symbol of 13 and a title of 40 by 15: 12 + 13 + 5 + 40 + 12 = 82 wide, 8 + 15 + 8 = 31
// high.
QSize CapsuleButton::sizeHint() const {
  const double width = horizontalPadding + symbolSide_ + labelSpacing + title_.width() + horizontalPadding;
  const double height = verticalPadding + std::max(symbolSide_, title_.height()) + verticalPadding;
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void CapsuleButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds = rect();
  QColor background = primaryColor(this);
  background.setAlphaF(background.alphaF() * static_cast<float>(backgroundOpacity));
  vitalsBackground(painter, bounds, background, Shape::capsule());
  if (showsFocusRing_ && hasFocus()) {
    QColor ring = palette().color(QPalette::Highlight);
    ring.setAlphaF(0.8f);
    strokeBorder(painter, Shape::capsule(), bounds, ring, 1.5);
  }

  // Set after the capsule and the ring are drawn, so only the symbol and title dim.
  if (isDown()) painter.setOpacity(0.55);
  const QColor foreground = foregroundColor(this);
  const double contentWidth = symbolSide_ + labelSpacing + title_.width();
  const double x = (bounds.width() - contentWidth) / 2;
  const QPixmap symbol = Symbols::pixmap(symbolKey_, symbolSide_, foreground, paintPixelRatio(painter));
  // A null symbol still keeps its space, so the title does not shift.
  if (!symbol.isNull()) painter.drawPixmap(QPointF(x, (bounds.height() - symbolSide_) / 2), symbol);
  painter.setPen(foreground);
  title_.draw(painter, QPointF(x + symbolSide_ + labelSpacing, (bounds.height() - title_.height()) / 2));
}

}  // namespace hv::ui::components
