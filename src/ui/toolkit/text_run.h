#pragma once

// One line of text in one font, measured once when its text or font changes
// and laid out once (static text), so that painting it costs no shaping and
// no font resolution. Optionally with digits of equal width: each digit is
// centred in a cell as wide as the font's widest digit, so that changing
// numbers do not make the line jitter, whatever the face's own figures.
// Main thread only.

#include <QFont>
#include <QFontMetricsF>
#include <QStaticText>
#include <QString>
#include <limits>
#include <vector>

class QPainter;

namespace hv::ui::toolkit {

class TextRun {
 public:
  TextRun();
  explicit TextRun(const QFont& font, bool monospacedDigits = false);

  void setFont(const QFont& font, bool monospacedDigits = false);
  // Returns whether the text changed.
  bool setText(const QString& text);

  const QString& text() const { return text_; }
  const QFont& font() const { return font_; }
  bool monospacedDigits() const { return monospacedDigits_; }
  const QFontMetricsF& metrics() const { return metrics_; }

  // The natural advance of the whole line.
  double width() const { return width_; }
  // The line height of the font.
  double height() const { return metrics_.height(); }

  // Draws the line with its top-left corner at `topLeft`; a line wider than
  // `maxWidth` is shortened with an ellipsis at the end.
  void draw(QPainter& painter, const QPointF& topLeft,
            double maxWidth = std::numeric_limits<double>::infinity()) const;

 private:
  struct Segment {
    QStaticText text;
    double x = 0;
  };
  void rebuild();

  QFont font_;
  QFontMetricsF metrics_;
  bool monospacedDigits_ = false;
  double digitCell_ = 0;  // the widest digit, when digits are widened to it
  QString text_;
  double width_ = 0;
  std::vector<Segment> segments_;
  // The shortened form for the last width that needed one.
  mutable double elidedFor_ = -1;
  mutable QStaticText elided_;
};

}  // namespace hv::ui::toolkit
