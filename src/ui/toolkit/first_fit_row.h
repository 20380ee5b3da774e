#pragma once

// A row written twice, a wide form and a narrow form, that shows the wide
// one only when the width its parent offers reaches the breakpoint.
//
// The row takes the full width offered (leading-aligned), measures that
// width in its resize event and chooses: breakpoint <= width shows the wide
// form, a smaller width (or one that is not a number) the narrow form. Until
// the first measurement arrives the width counts as the largest finite
// double, so the wide form is shown. Its minimum width is always the narrow
// form's, whichever form is shown, so switching forms never changes the
// width the parent offers: the choice does not feed back into the
// measurement.

#include <QPointer>
#include <QWidget>

namespace hv::ui::toolkit {

class FirstFitRow : public QWidget {
  Q_OBJECT

 public:
  // The breakpoints of the rows that have two forms, points.
  static constexpr double headerBreakpoint = 900;
  static constexpr double footerBreakpoint = 720;
  static constexpr double processControlsBreakpoint = 560;

  static bool showsPrimary(double breakpoint, double availableWidth);

  // Takes ownership of both forms.
  FirstFitRow(double breakpoint, QWidget* primary, QWidget* fallback, QWidget* parent = nullptr);

  double breakpoint() const { return breakpoint_; }
  // The last width measured (the largest finite double before the first).
  double availableWidth() const { return availableWidth_; }
  bool isShowingPrimary() const { return showingPrimary_; }
  QWidget* primary() const { return primary_; }
  QWidget* fallback() const { return fallback_; }
  QWidget* current() const { return showingPrimary_ ? primary_ : fallback_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 Q_SIGNALS:
  void formChanged(bool showingPrimary);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void choose();
  void placeCurrent();
  static int formHeight(const QWidget* form, int width);

  double breakpoint_;
  double availableWidth_;
  bool showingPrimary_ = true;
  QPointer<QWidget> primary_;
  QPointer<QWidget> fallback_;
};

}  // namespace hv::ui::toolkit
