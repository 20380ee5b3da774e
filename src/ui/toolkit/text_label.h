#pragma once

// One line of painted text in a font, in the widget's foreground (see
// foreground.h): the title and value texts of cards and rows. At most one
// line; a narrower width shortens it with an ellipsis. Set the same text
// again and nothing is repainted.

#include <QWidget>

#include "ui/toolkit/text_run.h"

namespace hv::ui::toolkit {

class TextLabel : public QWidget {
  Q_OBJECT

 public:
  TextLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

  void setText(const QString& text);
  void setFont(const QFont& font, bool monospacedDigits = false);
  const QString& text() const { return run_.text(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TextRun run_;
};

}  // namespace hv::ui::toolkit
