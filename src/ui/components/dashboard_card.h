#pragma once

// A titled card: a header row (the symbol on a tile of the accent colour,
// the title and an optional subtitle) above the card's own content, on the
// card surface of the colour scheme, in a rounded rectangle of radius 22
// with a 1-point border of the accent at opacity 0.16 inside it.
//
// Layout: a vertical stack, spacing 16, padded 18, of the header row
// (spacing 10: the 28 × 28 tile with radius 9 and a 14-point symbol; title
// at 14 points semibold over the caption-style subtitle in the secondary
// colour, 1 apart, one line each; a spacer of at least 8) and the content.

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "ui/toolkit/cached_layer.h"

class QVBoxLayout;

namespace hv::ui::toolkit {
class TextLabel;
}

namespace hv::ui::components {

class SymbolTile;

class DashboardCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr double cornerRadius = 22;
  static constexpr double padding = 18;
  static constexpr double borderWidth = 1;
  static constexpr double borderOpacity = 0.16;

  // Takes ownership of `content` (which may be null and set later).
  DashboardCard(const QString& title, std::optional<QString> subtitle, const QString& icon,
                const QColor& accent, QWidget* content = nullptr, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSubtitle(std::optional<QString> subtitle);
  void setIcon(const QString& icon);
  void setAccent(const QColor& accent);
  // Replaces the content (the old one is deleted).
  void setContent(QWidget* content);

  QString title() const;
  std::optional<QString> subtitle() const;
  const QColor& accent() const { return accent_; }
  QWidget* content() const { return content_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor accent_;
  SymbolTile* tile_;
  toolkit::TextLabel* title_;
  toolkit::TextLabel* subtitle_;
  QVBoxLayout* stack_;
  QPointer<QWidget> content_;
  struct SurfaceKey {
    QRgb surface;
    QRgb accent;
    bool operator==(const SurfaceKey&) const = default;
  };
  toolkit::CachedLayer<SurfaceKey> surface_;
};

}  // namespace hv::ui::components
