#pragma once

// A drawing kept as a pixmap and drawn again only when what it depends on
// changes: the static parts of a widget (a card's surface and border, a
// gauge's track), which are costly to rasterise (antialiased, translucent)
// but cheap to blit. Keyed by a value of the caller's (colours, line width),
// the size and the device pixel ratio of what is painted into. Main thread
// only.

#include <QPainter>
#include <QPixmap>
#include <QSizeF>
#include <cmath>
#include <optional>
#include <utility>

#include "ui/toolkit/shapes.h"

namespace hv::ui::toolkit {

template <class Key>
class CachedLayer {
 public:
  // Draws the layer at `topLeft`; `paint(QPainter&)` draws it afresh, in a
  // painter of `size` points with antialiasing on, when needed.
  template <class Paint>
  void draw(QPainter& painter, const QPointF& topLeft, const QSizeF& size, const Key& key, Paint&& paint) {
    const double ratio = paintPixelRatio(painter);
    if (!key_ || !(*key_ == key) || size_ != size || ratio_ != ratio) {
      const QSize pixels(static_cast<int>(std::ceil(size.width() * ratio)),
                         static_cast<int>(std::ceil(size.height() * ratio)));
      pixmap_ = QPixmap(pixels);
      pixmap_.setDevicePixelRatio(ratio);
      pixmap_.fill(Qt::transparent);
      QPainter layer(&pixmap_);
      layer.setRenderHint(QPainter::Antialiasing);
      std::forward<Paint>(paint)(layer);
      key_ = key;
      size_ = size;
      ratio_ = ratio;
      ++renders_;
    }
    painter.drawPixmap(topLeft, pixmap_);
  }

  void invalidate() { key_.reset(); }
  // How many times the layer was drawn afresh.
  int renders() const { return renders_; }

 private:
  std::optional<Key> key_;
  QSizeF size_;
  double ratio_ = 0;
  QPixmap pixmap_;
  int renders_ = 0;
};

}  // namespace hv::ui::toolkit
