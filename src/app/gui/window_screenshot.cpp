#include "app/gui/window_screenshot.h"

#include <QImageWriter>
#include <QLayout>
#include <QSaveFile>
#include <QWidget>

namespace hv::app::gui {

QImage renderWindow(QWidget& window, double scale) {
  window.ensurePolished();
  if (QLayout* layout = window.layout()) layout->activate();
  QImage image((QSizeF(window.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  window.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return image;
}

std::optional<QString> savePNG(const QImage& image, const QString& path) {
  // Written to a temporary file beside the target and renamed over it, so
  // that a failure leaves an earlier picture as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  QImageWriter writer(&file, "png");
  if (!writer.write(image)) {
    file.cancelWriting();
    return writer.errorString();
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

}  // namespace hv::app::gui
