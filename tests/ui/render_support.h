#pragma once

// Rendering widgets into images for pixel checks, and keeping the images as
// test artefacts under the build tree (never in the repository).

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QString>
#include <QWidget>

#include "ui/toolkit/qt_colors.h"

namespace hv::testing {

// Lays out and renders `widget` at its current size into an image of
// `scale` device pixels per point, on a transparent background.
inline QImage render(QWidget& widget, double scale) {
  widget.ensurePolished();
  if (QLayout* layout = widget.layout()) layout->activate();
  QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

// Renders at scale 1 and 2, saves both as <name>@1x.png and <name>@2x.png in
// the artefacts folder, and returns them.
struct Renders {
  QImage x1;
  QImage x2;
};

inline QString artifactsDir() {
  const QString dir = QStringLiteral(HV_TEST_ARTIFACTS_DIR);
  QDir().mkpath(dir);
  return dir;
}

// The image laid over the window background of the application's colour
// scheme, as it would be seen (the checks use the transparent original).
inline QImage onBackground(const QImage& image) {
  QImage shown(image.size(), QImage::Format_ARGB32_Premultiplied);
  shown.setDevicePixelRatio(image.devicePixelRatio());
  const QRectF bounds(QPointF(), QSizeF(image.size()) / image.devicePixelRatio());
  QPainter painter(&shown);
  painter.fillRect(bounds, hv::ui::toolkit::backgroundGradient(
                               hv::ui::toolkit::colorScheme(QApplication::palette()), bounds));
  painter.drawImage(QPointF(), image);
  return shown;
}

inline Renders renderBoth(QWidget& widget, const QString& name) {
  Renders r{render(widget, 1), render(widget, 2)};
  onBackground(r.x1).save(artifactsDir() + "/" + name + "@1x.png");
  onBackground(r.x2).save(artifactsDir() + "/" + name + "@2x.png");
  return r;
}

// The colour of the device pixel under the point (x, y) in points.
inline QColor at(const QImage& image, double x, double y) {
  const double s = image.devicePixelRatio();
  return image.pixelColor(static_cast<int>(x * s), static_cast<int>(y * s));
}

}  // namespace hv::testing
