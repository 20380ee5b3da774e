/*
 * Keeps a pool of row widgets in step with a list of processes. Each call of apply first compares
 * the processes with its own copy of the last ones; on a difference it derives new content,
 * switches the placeholder, adds missing rows and hides surplus ones. Rows are never removed, so a
 * list that shrinks and grows again reuses its widgets.
 */
#include "ui/dashboard/process_mini_list.h"

#include <QVBoxLayout>

#include "ui/components/qt_paint.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/foreground.h"
#include "ui/toolkit/layout.h"
#include "ui/toolkit/symbol_image.h"
#include "ui/toolkit/text_label.h"

namespace hv::ui::dashboard {
using namespace hv::ui::components;
using namespace hv::ui::toolkit;

ProcessMiniList::ProcessMiniList(const QString& title, viewmodel::ProcessMetric metric,
                                 platform::SystemVersion version, QWidget* parent)
    : QWidget(parent), title_(title.toStdString()), metric_(metric), version_(version) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  stack_ = vstack(spacing);
  setLayout(stack_);
  auto* heading = new TextLabel(title, Fonts::style(TextStyle::caption, QFont::DemiBold));
  add(stack_, heading);
  placeholder_ = new TextLabel(QString::fromUtf8(viewmodel::ProcessMiniListModel::waitingText),
                               Fonts::style(TextStyle::caption));
  vitalsSecondaryForeground(placeholder_);
  add(stack_, placeholder_);
  // Gives content() a valid result from the start. The flag for a shown list stays false, so the
  // first apply runs in full even with no processes.
  content_ = viewmodel::ProcessMiniListModel::content(title_, {}, metric_, version_);
}

// Reads the symbol from content_, so the content must be set before a row is made. The symbol is
// fixed at this point; later updates change only the name and the value.
ProcessMiniList::Row ProcessMiniList::makeRow() {
  Row row;
  row.widget = new QWidget;
  row.widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* line = hstack(spacing);
  row.widget->setLayout(line);
  const QFont& caption = Fonts::style(TextStyle::caption);
  row.symbol = new SymbolImage(qtext(content_.rowSymbol), QFontInfo(caption).pixelSize());
  vitalsSecondaryForeground(row.symbol);
  setFrame(row.symbol, symbolFrame, -1);
  row.name = new TextLabel(QString(), caption);
  row.value = new TextLabel(QString(), caption);
  row.value->setFont(caption, true);
  vitalsSecondaryForeground(row.value);
  add(line, row.symbol);
  add(line, row.name, 0);
  addSpacer(line, 8);
  add(line, row.value);
  add(stack_, row.widget);
  return row;
}

void ProcessMiniList::apply(std::span<const model::ProcessStats> processes) {
  // The list's own equality: the same processes, field by field.
  if (hasShown_ && std::equal(processes.begin(), processes.end(), shown_.begin(), shown_.end())) return;
  // Tells "nothing applied yet" from "an empty list applied", since the stored copy is empty in
  // both cases.
  hasShown_ = true;
  // A span doesn't own its elements, so the next comparison needs a copy that outlives the
  // caller's data.
  shown_.assign(processes.begin(), processes.end());
  ++rebuilds_;
  content_ = viewmodel::ProcessMiniListModel::content(title_, processes, metric_, version_);

  placeholder_->setVisible(content_.placeholder.has_value());
  while (rows_.size() < content_.rows.size()) rows_.push_back(makeRow());
  // Walks the pool, not the content, so that surplus rows get hidden. After six processes, a list
  // of four updates rows 0 to 3 and hides rows 4 and 5, which keep their old texts unseen.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const bool used = i < content_.rows.size();
    if (used) {
      rows_[i].name->setText(qtext(content_.rows[i].name));
      rows_[i].value->setText(qtext(content_.rows[i].value));
    }
    rows_[i].widget->setVisible(used);
  }
}

}  // namespace hv::ui::dashboard
