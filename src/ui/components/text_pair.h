#pragma once

// Two texts on one line with a spacer between them: the leading text and,
// at the trailing edge, the other (the "name … value" lines of the cards).
// Each side has its font, optionally digits of equal width, and the primary
// or the secondary colour. The leading text gives way first when the line is
// narrow.

#include <QFont>
#include <QString>
#include <QWidget>

namespace hv::ui::toolkit {
class TextLabel;
}

namespace hv::ui::components {

class TextPair : public QWidget {
  Q_OBJECT

 public:
  struct Style {
    QFont font;
    bool monospacedDigits = false;
    bool secondary = false;
  };

  TextPair(const Style& leading, const Style& trailing, double spacerMinimum = 8, QWidget* parent = nullptr);

  void setTexts(const QString& leading, const QString& trailing);
  toolkit::TextLabel* leading() const { return leading_; }
  toolkit::TextLabel* trailing() const { return trailing_; }

 private:
  toolkit::TextLabel* leading_;
  toolkit::TextLabel* trailing_;
};

}  // namespace hv::ui::components
