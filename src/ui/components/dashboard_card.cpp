/*
 * Assembles a card from a header row, its content and a closing stretch in one vertical stack, and
 * paints the surface behind them. The title and subtitle texts live in their labels, which the
 * getters read back. The content is inserted just before the stretch, so the stretch must be in
 * the stack before setContent() runs.
 */
#include "ui/components/dashboard_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "ui/components/symbol_tile.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/qt_colors.h"
#include "ui/toolkit/shapes.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::components {
using namespace hv::ui::toolkit;

DashboardCard::DashboardCard(const QString& title, std::optional<QString> subtitle, const QString& icon,
                             const QColor& accent, QWidget* content, QWidget* parent)
    : QWidget(parent), accent_(accent) {
  stack_ = vstack(16);
  setPadding(stack_, padding);
  setLayout(stack_);

  auto* header = hstack(10);
  tile_ = new SymbolTile(icon, accent, 14, 28, 9);
  add(header, tile_);
  auto* titles = vstack(1);
  title_ = new TextLabel(title, Fonts::system(14, QFont::DemiBold));
  subtitle_ = new TextLabel(subtitle.value_or(QString()), Fonts::style(TextStyle::caption));
  vitalsSecondaryForeground(subtitle_);
  subtitle_->setVisible(subtitle.has_value());
  add(titles, title_);
  add(titles, subtitle_);
  add(header, titles, 0);
  addSpacer(header, 8);
  stack_->addLayout(header);
  // Height beyond what the card needs goes below its content.
  stack_->addStretch(1);

  if (content) setContent(content);
  setAccessibleName(title);
}

void DashboardCard::setTitle(const QString& title) {
  title_->setText(title);
  setAccessibleName(title);
}

void DashboardCard::setSubtitle(std::optional<QString> subtitle) {
  subtitle_->setText(subtitle.value_or(QString()));
  subtitle_->setVisible(subtitle.has_value());
}

void DashboardCard::setIcon(const QString& icon) { tile_->setSymbolName(icon); }

void DashboardCard::setAccent(const QColor& accent) {
  if (accent == accent_) return;
  accent_ = accent;
  tile_->setColor(accent);
  update();
}

void DashboardCard::setContent(QWidget* content) {
  // Without this check, setting the current content again would delete it and then insert a
  // dangling pointer.
  if (content_ == content) return;
  // The QPointer is null if the content was already destroyed elsewhere. Deleting also takes the
  // widget out of the stack, leaving header and stretch: count 2, so the new content goes in at 1.
  delete content_;
  content_ = content;
  // The content takes the card's full width, as its rows span it, and sits
  // above the closing stretch.
  if (content) stack_->insertWidget(stack_->count() - 1, content);
}

QString DashboardCard::title() const { return title_->text(); }

std::optional<QString> DashboardCard::subtitle() const {
  // isHidden() reports the state set through setVisible(), so this also works before the card is
  // on screen. A present but empty subtitle comes back as an empty string, not nullopt.
  if (subtitle_->isHidden()) return std::nullopt;
  return subtitle_->text();
}

void DashboardCard::paintEvent(QPaintEvent*) {
  // Drawn once per size, scheme and accent; a repaint blits it (clipped to
  // the region that changed).
  QPainter painter(this);
  const QRectF bounds = rect();
  const QColor surface = toQColor(viewmodel::VitalsTheme::cardSurface(colorScheme(this)));
  QColor border = accent_;
  border.setAlphaF(accent_.alphaF() * static_cast<float>(borderOpacity));
  // The key holds both colours the layer uses; the scheme enters through the surface colour.
  // Anything else that varies in the drawing must join the key.
  surface_.draw(painter, QPointF(), bounds.size(), SurfaceKey{surface.rgba(), border.rgba()}, [&](QPainter& layer) {
    const Shape shape = Shape::roundedRectangle(cornerRadius);
    vitalsBackground(layer, bounds, surface, shape);
    strokeBorder(layer, shape, bounds, border, borderWidth);
  });
}

}  // namespace hv::ui::components
