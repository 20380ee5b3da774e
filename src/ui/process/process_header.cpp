/*
 * Paints the four column titles into the cells that ProcessColumns computes. The rows use the same
 * geometry, so titles and values line up as long as both widgets share their left edge and width.
 */
#include "ui/process/process_header.h"

#include <QPainter>
#include <cmath>

#include "ui/process/process_columns.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"

namespace hv::ui::process {
using namespace hv::ui::toolkit;

ProcessHeader::ProcessHeader(QWidget* parent) : QWidget(parent) {
  const QFont& font = Fonts::style(TextStyle::caption, QFont::DemiBold);
  const char* names[] = {"Process", "PID", "CPU", "Memory"};
  for (std::size_t i = 0; i < titles_.size(); ++i) {
    titles_[i].setFont(font);
    titles_[i].setText(QString::fromUtf8(names[i]));
  }
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ProcessHeader::sizeHint() const {
  const double w = titles_[0].width() + 3 * ProcessColumns::spacing + ProcessColumns::pidWidth +
                   ProcessColumns::cpuWidth + ProcessColumns::memoryWidth;
  return QSize(static_cast<int>(std::ceil(w)),
               static_cast<int>(std::ceil(titles_[0].height() + 2 * verticalPadding)));
}

QSize ProcessHeader::minimumSizeHint() const { return sizeHint(); }

void ProcessHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(secondaryColor(this));
  // With a width of 600, memory starts at 460, CPU at 328 and PID at 252, which leaves 240 for the
  // process title.
  const ProcessColumns c = ProcessColumns::in(QRectF(rect()));
  // The titles share one font, so the first one's height serves for all of them. A height of 14
  // gives a hint of 26 and a y of 6.
  const double y = (height() - titles_[0].height()) / 2;
  titles_[0].draw(painter, QPointF(c.process.left(), y), c.process.width());
  const QRectF trailing[] = {c.pid, c.cpu, c.memory};
  // Starts at 1 because the leading title is already drawn; cell i - 1 belongs to title i.
  for (std::size_t i = 1; i < titles_.size(); ++i) {
    titles_[i].draw(painter, QPointF(trailing[i - 1].right() - titles_[i].width(), y));
  }
}

}  // namespace hv::ui::process
