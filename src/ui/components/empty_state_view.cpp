/*
 * Lays out and paints a centred symbol, title and wrapped message. contentHeight() is the shared
 * measure: heightForWidth() turns it into the height asked of the layout, and paintEvent() centres
 * the block by it. The message is kept as a prepared QStaticText, which paintEvent() rebuilds when
 * messageWidth_ differs from the inner width; changed() and resizeEvent() force that by setting it
 * to -1.
 */
#include "ui/components/empty_state_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/shapes.h"
#include "ui/toolkit/symbols.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;

EmptyStateView::EmptyStateView(const QString& title, const QString& systemImage, const QString& message,
                               QWidget* parent)
    : QWidget(parent),
      title_(Fonts::style(TextStyle::headline)),
      systemImage_(systemImage),
      symbolKey_(systemImage.toStdString()),
      symbolSide_(Symbols::imageSide(symbolPoints)),
      message_(message),
      messageFont_(Fonts::style(TextStyle::caption)) {
  title_.setText(title);
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  Accessibility::setLabel(this, title);
  Accessibility::setValue(this, message);
}

// For changes that can alter the height. The inner width is at least 0 and so never equals -1,
// which makes the next paint lay the message out again.
void EmptyStateView::changed() {
  messageWidth_ = -1;
  updateGeometry();
  update();
}

void EmptyStateView::setTitle(const QString& title) {
  if (!title_.setText(title)) return;
  Accessibility::setLabel(this, title);
  changed();
}

void EmptyStateView::setSystemImage(const QString& systemImage) {
  if (systemImage == systemImage_) return;
  systemImage_ = systemImage;
  symbolKey_ = systemImage.toStdString();
  update();
}

void EmptyStateView::setMessage(const QString& message) {
  if (message == message_) return;
  message_ = message;
  Accessibility::setValue(this, message);
  changed();
}

double EmptyStateView::messageHeight(double width) const {
  if (message_.isEmpty()) return 0;
  // Must wrap at the same width as the static text in paintEvent(), or the block is centred by a
  // wrong height. The 1e6 leaves room for long messages.
  const QRectF r = QFontMetricsF(messageFont_).boundingRect(QRectF(0, 0, std::max(1.0, width), 1e6),
                                                           Qt::AlignHCenter | Qt::TextWordWrap, message_);
  return r.height();
}

double EmptyStateView::contentHeight(double width) const {
  // An empty message adds no height, but the spacing above it still counts.
  return symbolSide_ + spacing + title_.height() + spacing + messageHeight(width - 2 * padding);
}

int EmptyStateView::heightForWidth(int width) const {
  // Content of 100 needs 132 and is raised to 180; content of 170 gives 202.
  return static_cast<int>(std::ceil(std::max(minimumHeight, contentHeight(width) + 2 * padding)));
}

QSize EmptyStateView::sizeHint() const {
  // A title 150 wide yields 240 + 32 = 272.
  const int width = static_cast<int>(std::ceil(std::max(title_.width(), 240.0) + 2 * padding));
  return QSize(width, heightForWidth(width));
}

QSize EmptyStateView::minimumSizeHint() const {
  return QSize(static_cast<int>(2 * padding + symbolSide_), static_cast<int>(minimumHeight));
}

void EmptyStateView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  messageWidth_ = -1;
}

void EmptyStateView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double innerWidth = std::max(0.0, width() - 2 * padding);
  if (messageWidth_ != innerWidth) {
    messageText_ = QStaticText(message_);
    // Keeps a message with markup characters from being read as rich text.
    messageText_.setTextFormat(Qt::PlainText);
    messageText_.setTextWidth(innerWidth);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    messageText_.setTextOption(option);
    // The font must match the one set before drawStaticText(), or Qt lays the text out again.
    messageText_.prepare(QTransform(), messageFont_);
    messageWidth_ = innerWidth;
  }
  const double content = contentHeight(width());
  // Negative when the widget is lower than its content, which then overflows equally above and
  // below.
  double y = (height() - content) / 2;
  const QColor secondary = secondaryColor(this);

  const QPixmap symbol = Symbols::pixmap(symbolKey_, symbolSide_, secondary, paintPixelRatio(painter));
  if (!symbol.isNull()) painter.drawPixmap(QPointF((width() - symbolSide_) / 2, y), symbol);
  y += symbolSide_ + spacing;

  painter.setPen(foregroundColor(this));
  // A title wider than the inner width starts at the left padding: at width 300, (300 - 268) / 2 =
  // 16.
  const double titleWidth = std::min(title_.width(), innerWidth);
  title_.draw(painter, QPointF((width() - titleWidth) / 2, y), innerWidth);
  y += title_.height() + spacing;

  if (!message_.isEmpty()) {
    painter.setPen(secondary);
    painter.setFont(messageFont_);
    painter.drawStaticText(QPointF(padding, y), messageText_);
  }
}

}  // namespace hv::ui::components
