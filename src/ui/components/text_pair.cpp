/*
 * Builds two labels around a spacer in a horizontal layout; the styles are fixed at construction
 * and only the texts change afterwards.
 */
#include "ui/components/text_pair.h"

#include <QHBoxLayout>

#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;

namespace {
TextLabel* label(const TextPair::Style& style) {
  auto* l = new TextLabel(QString(), style.font);
  l->setFont(style.font, style.monospacedDigits);
  // Without this flag the label keeps its default foreground.
  if (style.secondary) vitalsSecondaryForeground(l);
  return l;
}
}  // namespace

// Both labels start empty, so the line shows no text until setTexts is called.
TextPair::TextPair(const Style& leading, const Style& trailing, double spacerMinimum, QWidget* parent)
    : QWidget(parent), leading_(label(leading)), trailing_(label(trailing)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* line = hstack(0);
  setLayout(line);
  add(line, leading_);
  addSpacer(line, spacerMinimum);
  add(line, trailing_);
}

void TextPair::setTexts(const QString& leading, const QString& trailing) {
  leading_->setText(leading);
  trailing_->setText(trailing);
}

}  // namespace hv::ui::components
