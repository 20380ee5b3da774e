#pragma once

// Renders a window, laid out at its current size, into an image of `scale`
// device pixels per point, and writes it as PNG.

#include <QImage>
#include <QString>
#include <optional>

class QWidget;

namespace hv::app::gui {

QImage renderWindow(QWidget& window, double scale);
// Absent on success, else what went wrong.
std::optional<QString> savePNG(const QImage& image, const QString& path);

}  // namespace hv::app::gui
