#pragma once

// A symbol image as a widget: the symbol in the square it takes next to text
// of a given size, in the widget's foreground (or a colour of its own),
// centred in the widget. The tinted image comes from the symbol cache.

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>

namespace hv::ui::toolkit {

class SymbolImage : public QWidget {
  Q_OBJECT

 public:
  // `fontPoints`: the size of the text the symbol stands beside.
  SymbolImage(const QString& symbolName, double fontPoints, QWidget* parent = nullptr);

  void setSymbolName(const QString& symbolName);
  void setColor(std::optional<QColor> color);  // absent: the foreground
  const QString& symbolName() const { return symbolName_; }
  double side() const { return side_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbolName_;
  std::string symbolKey_;
  double side_;
  std::optional<QColor> color_;
};

}  // namespace hv::ui::toolkit
