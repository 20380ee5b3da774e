/*
 * Shows one process as texts painted by the row and two bars that are child widgets. setContent
 * hands texts to the runs and values to the bars, paintEvent draws the texts, and resizeEvent
 * positions the bars. Painting and placement both take their cells from ProcessColumns and use the
 * same text width constants, which keeps numbers and bars apart. The content can be replaced at
 * any time, so one row can serve different processes.
 */
#include "ui/process/process_row.h"

#include <QPainter>
#include <QPaintEvent>
#include <cmath>

#include "ui/components/usage_bar.h"
#include "ui/components/qt_paint.h"
#include "ui/process/process_columns.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/symbols.h"

namespace hv::ui::process {
using namespace hv::ui::toolkit;
using components::paintColor;
using components::qtext;
using viewmodel::VitalsTheme;

// The bars start at 0 and get their geometry in the first resize event.
ProcessRow::ProcessRow(const QString& symbolName, QWidget* parent)
    : QWidget(parent),
      symbolName_(symbolName),
      symbolKey_(symbolName.toStdString()),
      name_(Fonts::style(TextStyle::caption, QFont::Medium)),
      command_(Fonts::style(TextStyle::caption2, QFont::Normal)),
      pid_(Fonts::style(TextStyle::caption), true),
      cpu_(Fonts::style(TextStyle::caption), true),
      memory_(Fonts::style(TextStyle::caption), true) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  cpuBar_ = new components::UsageBar(0, paintColor(VitalsTheme::cyan), barHeight, this);
  memoryBar_ = new components::UsageBar(0, paintColor(VitalsTheme::pink), barHeight, this);
}

void ProcessRow::setContent(const viewmodel::ProcessRowContent& content) {
  // content_ starts default-constructed, so content equal to that default is also skipped on a new
  // row.
  if (content == content_) return;
  content_ = content;
  bool changed = false;
  // The |= form makes each setText run. With || the calls after the first changed text would be
  // skipped and leave old values behind.
  changed |= name_.setText(qtext(content.name));
  changed |= command_.setText(qtext(content.command));
  changed |= pid_.setText(qtext(content.pidText));
  changed |= cpu_.setText(qtext(content.cpuText));
  changed |= memory_.setText(qtext(content.memoryText));
  cpuBar_->setValue(content.cpuBar);
  memoryBar_->setValue(content.memoryBar);
  setAccessibleName(qtext(content.name));
  // Only a changed text needs the row to repaint; a new bar value goes straight to the child
  // widget.
  if (changed) update();
}

QSize ProcessRow::sizeHint() const {
  // The 1 is the gap between name and command. Heights of 15 and 13 give 29, and with the padding
  // a row of 43.
  const double text = name_.height() + 1 + command_.height();
  const double h = std::max(text, iconWidth) + 2 * verticalPadding;
  // The 80 is the room reserved for name and command beside the icon.
  const double w = iconWidth + iconSpacing + 80 + 3 * ProcessColumns::spacing + ProcessColumns::pidWidth +
                   ProcessColumns::cpuWidth + ProcessColumns::memoryWidth;
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

QSize ProcessRow::minimumSizeHint() const { return sizeHint(); }

void ProcessRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeBars();
}

// Each bar takes what its cell has left after the number's fixed room and the gap: 120 - 8 - 48 =
// 64 for CPU and 140 - 8 - 72 = 60 for memory. As that room does not depend on the text, new
// content needs no new placement.
void ProcessRow::placeBars() {
  const ProcessColumns c = ProcessColumns::in(QRectF(rect()));
  auto place = [&](components::UsageBar* bar, const QRectF& cell, double textWidth) {
    const double w = std::max(0.0, cell.width() - cellSpacing - textWidth);
    bar->setGeometry(QRectF(cell.left(), (height() - barHeight) / 2, w, barHeight).toRect());
  };
  place(cpuBar_, c.cpu, cpuTextWidth);
  place(memoryBar_, c.memory, memoryTextWidth);
}

void ProcessRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const ProcessColumns c = ProcessColumns::in(QRectF(rect()));
  const double h = height();

  // The process cell: the symbol, then the name over the command.
  const double side = Symbols::imageSide(QFontInfo(name_.font()).pixelSize());
  const QPixmap symbol = Symbols::pixmap(symbolKey_, side, paintColor(VitalsTheme::cyan), devicePixelRatioF());
  // Centres the symbol in the icon column: a side of 14 in a width of 18 is shifted by 2.
  painter.drawPixmap(QPointF(c.process.left() + (iconWidth - side) / 2, (h - side) / 2), symbol);
  const double textLeft = c.process.left() + iconWidth + iconSpacing;
  const double textRoom = std::max(0.0, c.process.right() - textLeft);
  const double textTop = (h - (name_.height() + 1 + command_.height())) / 2;
  painter.setPen(foregroundColor(this));
  name_.draw(painter, QPointF(textLeft, textTop), textRoom);
  painter.setPen(secondaryColor(this));
  command_.draw(painter, QPointF(textLeft, textTop + name_.height() + 1), textRoom);

  // The numbers, trailing in their cells.
  auto trailing = [&](const TextRun& run, double right, double room) {
    // A number 30 wide starts 30 left of the edge. One 60 wide in a room of 48 starts at 48, so it
    // does not run into the bar.
    const double w = std::min(run.width(), room);
    run.draw(painter, QPointF(right - w, (h - run.height()) / 2), room);
  };
  // The pid is drawn with the secondary pen still set for the command, so it has to come before
  // the pen changes back.
  trailing(pid_, c.pid.right(), c.pid.width());
  painter.setPen(foregroundColor(this));
  trailing(cpu_, c.cpu.right(), cpuTextWidth);
  trailing(memory_, c.memory.right(), memoryTextWidth);
}

}  // namespace hv::ui::process
