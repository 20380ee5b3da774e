#pragma once

// A symbol on a tinted rounded square: the symbol painted in the colour, on
// the colour at opacity 0.14 (the icon of a card's header, 28 × 28 with
// corner radius 9, and of the network card's speed tiles).

#include <QColor>
#include <QString>
#include <QWidget>
#include <string>

namespace hv::ui::components {

class SymbolTile : public QWidget {
  Q_OBJECT

 public:
  // `symbolPoints`: the font size the symbol is drawn at; `side` and
  // `cornerRadius` in points.
  SymbolTile(const QString& symbolName, const QColor& color, double symbolPoints, double side,
             double cornerRadius, QWidget* parent = nullptr);

  void setSymbolName(const QString& symbolName);
  void setColor(const QColor& color);
  const QString& symbolName() const { return symbolName_; }
  const QColor& color() const { return color_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbolName_;
  std::string symbolKey_;
  QColor color_;
  double symbolSide_;
  double side_;
  double cornerRadius_;
};

}  // namespace hv::ui::components
