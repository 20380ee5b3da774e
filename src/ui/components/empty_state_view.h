#pragma once

// The placeholder where a card has nothing to list: centred, 10 apart, the
// symbol (28 points, secondary colour), the title in headline style and the
// message in caption style, secondary colour, in centred lines wrapped to
// the width. It takes the full width offered, at least 180 points of height
// (callers may ask for more), and 16 points of padding on every side.

#include <QStaticText>
#include <QString>
#include <QWidget>
#include <string>

#include "ui/toolkit/text_run.h"

namespace hv::ui::components {

class EmptyStateView : public QWidget {
  Q_OBJECT

 public:
  static constexpr double spacing = 10;
  static constexpr double padding = 16;
  static constexpr double minimumHeight = 180;
  static constexpr double symbolPoints = 28;

  EmptyStateView(const QString& title, const QString& systemImage, const QString& message,
                 QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSystemImage(const QString& systemImage);
  void setMessage(const QString& message);
  const QString& title() const { return title_.text(); }
  const QString& message() const { return message_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double messageHeight(double width) const;
  double contentHeight(double width) const;
  void changed();

  toolkit::TextRun title_;
  QString systemImage_;
  std::string symbolKey_;
  double symbolSide_;
  QString message_;
  QFont messageFont_;
  // The message laid out for the current width.
  QStaticText messageText_;
  double messageWidth_ = -1;
};

}  // namespace hv::ui::components
