#pragma once

// A grid with adaptive columns: as many columns of at least `minimum` as fit
// the width with `spacing` between them, each as wide as the width shared
// among them but at most `maximum`; items fill the columns row by row from
// the leading edge, `rowSpacing` between rows. A row is as tall as its
// tallest item (at the column width); an item that expands vertically takes
// the row's height, the others are centred in it.

#include <QLayout>
#include <QList>

namespace hv::ui::toolkit {

class AdaptiveGridLayout : public QLayout {
 public:
  struct Columns {
    int count = 1;
    double width = 0;
    bool operator==(const Columns&) const = default;
  };
  // The column count and width for `width` (always at least one column; when
  // the width is below the minimum the one column takes the width).
  static Columns columnsFor(double width, double minimum, double maximum, double spacing);

  AdaptiveGridLayout(double minimum, double maximum, double spacing, double rowSpacing,
                     QWidget* parent = nullptr);
  ~AdaptiveGridLayout() override;

  Columns columns() const { return columns_; }

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int layoutItems(const QRect& rect, bool apply) const;
  static int itemHeight(QLayoutItem* item, int width);

  QList<QLayoutItem*> items_;
  double minimum_;
  double maximum_;
  double spacing_;
  double rowSpacing_;
  mutable Columns columns_;
};

}  // namespace hv::ui::toolkit
