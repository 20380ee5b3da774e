/*
 * Measures and lays out a line when its text or font changes, so that drawing only places ready
 * pieces. Both setters end in rebuild(), which fills the segments and the natural width that
 * draw() relies on. When the line is too wide, draw() uses a separate shortened form, kept for the
 * last width that needed it.
 */
#include "ui/toolkit/text_run.h"

#include <QPainter>
#include <algorithm>

namespace hv::ui::toolkit {
namespace {
QStaticText staticText(const QString& text) {
  QStaticText s(text);
  s.setTextFormat(Qt::PlainText);
  s.setPerformanceHint(QStaticText::AggressiveCaching);
  return s;
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

// QFontMetricsF has no default constructor; font_ is declared before metrics_, so it is already
// built here.
TextRun::TextRun() : metrics_(font_) {}

TextRun::TextRun(const QFont& font, bool monospacedDigits) : metrics_(font) {
  setFont(font, monospacedDigits);
}

void TextRun::setFont(const QFont& font, bool monospacedDigits) {
  font_ = font;
  metrics_ = QFontMetricsF(font);
  monospacedDigits_ = monospacedDigits;
  digitCell_ = 0;
  if (monospacedDigits) {
    double widest = 0;
    double narrowest = std::numeric_limits<double>::infinity();
    for (char16_t d = u'0'; d <= u'9'; ++d) {
      const double a = metrics_.horizontalAdvance(QChar(d));
      widest = std::max(widest, a);
      narrowest = std::min(narrowest, a);
    }
    // A face whose figures are already tabular is drawn as it is.
    if (widest - narrowest > 0.01) digitCell_ = widest;
  }
  rebuild();
}

bool TextRun::setText(const QString& text) {
  if (text == text_) return false;
  text_ = text;
  rebuild();
  return true;
}

void TextRun::rebuild() {
  segments_.clear();
  // The shortened form belongs to the old text or font, so it is marked as out of date.
  elidedFor_ = -1;
  if (digitCell_ <= 0) {
    segments_.push_back(Segment{staticText(text_), 0});
    width_ = metrics_.horizontalAdvance(text_);
    return;
  }
  double x = 0;
  qsizetype start = 0;
  auto flush = [&](qsizetype end) {
    if (end <= start) return;
    const QString part = text_.mid(start, end - start);
    segments_.push_back(Segment{staticText(part), x});
    x += metrics_.horizontalAdvance(part);
  };
  for (qsizetype i = 0; i < text_.size(); ++i) {
    if (!isDigit(text_[i])) continue;
    flush(i);
    const QString digit(text_[i]);
    // The digit is centred in its cell: with a cell of 10 and a digit 6 wide it starts at x + 2,
    // and x still moves on by 10.
    segments_.push_back(Segment{staticText(digit), x + (digitCell_ - metrics_.horizontalAdvance(digit)) / 2});
    x += digitCell_;
    start = i + 1;
  }
  flush(text_.size());
  width_ = x;
}

void TextRun::draw(QPainter& painter, const QPointF& topLeft, double maxWidth) const {
  if (text_.isEmpty()) return;
  painter.setFont(font_);
  // The small tolerance keeps rounding noise from shortening a line that fits.
  if (width_ > maxWidth + 0.01) {
    if (elidedFor_ != maxWidth) {
      elided_ = staticText(metrics_.elidedText(text_, Qt::ElideRight, std::max(0.0, maxWidth)));
      elidedFor_ = maxWidth;
    }
    painter.drawStaticText(topLeft, elided_);
    return;
  }
  for (const Segment& s : segments_) painter.drawStaticText(topLeft + QPointF(s.x, 0), s.text);
}

}  // namespace hv::ui::toolkit
