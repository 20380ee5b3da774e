#pragma once

// A segmented control: one segment per choice, side by side in a rounded
// rectangle on the primary colour at opacity 0.07, the chosen one raised on
// the card surface with its text in the primary colour, the others in the
// secondary colour; caption style, medium weight. A click on a segment, or
// the left and right arrow keys with focus, chooses it.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "ui/components/keyboard_focus.h"
#include "ui/toolkit/text_run.h"

namespace hv::ui::process {

class SegmentedPicker : public QWidget {
  Q_OBJECT

 public:
  static constexpr double cornerRadius = 7;
  static constexpr double inset = 2;
  static constexpr double preferredHeight = 24;

  SegmentedPicker(const QString& label, const QStringList& segments, QWidget* parent = nullptr);

  int currentIndex() const { return current_; }
  // Chooses without announcing it.
  void setCurrentIndex(int index);
  int count() const { return static_cast<int>(segments_.size()); }
  QRectF segmentRect(int index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 Q_SIGNALS:
  // The user chose a segment.
  void activated(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  components::FocusRing focusRing_;
  void choose(int index);

  std::vector<toolkit::TextRun> segments_;
  int current_ = 0;
};

}  // namespace hv::ui::process
