#pragma once

// A scroll area that never shows scroll indicators: the content still
// scrolls by wheel, touchpad and keys (arrows, page up and down, home, end).
// Along a scrolling axis the content keeps the size it asks for; across it
// the content takes the viewport's size, so a vertical page is as wide as
// the area and as tall as its layout needs at that width.

#include <QScrollArea>

namespace hv::ui::toolkit {

class HiddenIndicatorScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit HiddenIndicatorScrollArea(Qt::Orientations axes = Qt::Vertical, QWidget* parent = nullptr);

  Qt::Orientations axes() const { return axes_; }
  // Takes ownership of `content`.
  void setContent(QWidget* content);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fitContent();

  Qt::Orientations axes_;
  bool fitting_ = false;
};

}  // namespace hv::ui::toolkit
