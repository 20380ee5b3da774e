/*
 * Keeps a list of processes in step with a sort order and a filter text. New lists in apply, a new
 * order in setSortMode and the callback of filter_ all lead to refresh, which runs rebuild when
 * the combined key has changed. rebuild computes visible_ and writes it into row widgets that are
 * reused. The picker and field exist twice, for the wide and the narrow layout, so edits and sort
 * changes are copied to both.
 */
#include "ui/process/process_explorer_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/components/control_styles.h"
#include "ui/components/empty_state_view.h"
#include "ui/components/vitals_horizontal_fit.h"
#include "ui/components/divider.h"
#include "ui/components/qt_paint.h"
#include "ui/process/process_header.h"
#include "ui/process/process_row.h"
#include "ui/process/segmented_picker.h"
#include "ui/toolkit/layout.h"

namespace hv::ui::process {
using namespace hv::ui::toolkit;
using components::paintColor;
using components::qtext;
using viewmodel::ProcessExplorerModel;
using viewmodel::SortMode;

// The callback given to filter_ reaches guard_ and the widgets, which are set up later than
// filter_, so it may run only once construction is done.
ProcessExplorerView::ProcessExplorerView(sampling::MainThread& mainThread, platform::SystemVersion version,
                                         QWidget* parent)
    : DashboardCard(QString::fromUtf8(ProcessExplorerModel::title), QString::fromUtf8(ProcessExplorerModel::subtitle),
                    qtext(ProcessExplorerModel::symbol(version)), paintColor(ProcessExplorerModel::accent), nullptr,
                    parent),
      version_(version),
      filter_(mainThread, [this] { refresh(); }) {
  // Full width: the page's column gives it all of its breadth.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* content = new QWidget;
  auto* stack = vstack(16);
  content->setLayout(stack);
  // Both forms are created up front, and each call fills its own Controls. This has to precede any
  // use of wide_ or narrow_, whose pointers have no initial value.
  controls_ = new components::VitalsHorizontalFit(controlsBreakpoint, makeControls(true, wide_),
                                                  makeControls(false, narrow_));
  add(stack, controls_);

  auto* table = new QWidget;
  table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  column_ = vstack(0);
  table->setLayout(column_);
  add(column_, new ProcessHeader);
  add(column_, new components::Divider(0.35));
  // The title and image of the empty-query state stay for the card's lifetime; rebuild replaces
  // only the message.
  const auto empty = ProcessExplorerModel::emptyState("");
  emptyState_ = new components::EmptyStateView(qtext(empty.title), qtext(empty.systemImage), qtext(empty.message));
  add(column_, emptyState_);
  add(stack, table);
  setContent(content);
  rebuild();
}

QWidget* ProcessExplorerView::makeControls(bool wide, Controls& controls) {
  auto* widget = new QWidget;
  QStringList segments;
  // The segments follow the order of allSortModes because the handler below turns the activated
  // index back into a mode through the same array.
  for (SortMode mode : viewmodel::allSortModes) segments << qtext(std::string(viewmodel::rawValue(mode)));
  controls.picker = new SegmentedPicker(QStringLiteral("Sort"), segments);
  setFrame(controls.picker, pickerWidth, -1);
  connect(controls.picker, &SegmentedPicker::activated, this,
          [this](int index) { setSortMode(viewmodel::allSortModes[index]); });

  controls.field = new QLineEdit;
  controls.field->setPlaceholderText(QString::fromUtf8(ProcessExplorerModel::filterPlaceholder));
  controls.field->setClearButtonEnabled(true);
  controls.field->setMaximumWidth(points(filterMaximumWidth));
  components::applyControlStyle(controls.field, components::ControlStyle::roundedField);
  controls.field->setAccessibleName(QString::fromUtf8(ProcessExplorerModel::filterPlaceholder));
  // The field pointer is captured by value so that fieldEdited can tell which of the two fields
  // was edited.
  connect(controls.field, &QLineEdit::textChanged, this,
          [this, field = controls.field](const QString& text) { fieldEdited(field, text); });

  QBoxLayout* layout = nullptr;
  if (wide) {
    layout = hstack(12);
    add(layout, controls.picker);
    addSpacer(layout, 0);
    add(layout, controls.field, 1);
  } else {
    layout = vstack(10);
    add(layout, controls.picker);
    add(layout, controls.field);
  }
  widget->setLayout(layout);
  return widget;
}

QLineEdit* ProcessExplorerView::filterField() const {
  return controls_->isShowingPrimary() ? wide_.field : narrow_.field;
}

SegmentedPicker* ProcessExplorerView::sortPicker() const {
  return controls_->isShowingPrimary() ? wide_.picker : narrow_.picker;
}

// isHidden reports a row's own hidden state, so the result is right even while the card itself is
// off screen; isVisible would then be false for each row.
std::vector<ProcessRow*> ProcessExplorerView::visibleRows() const {
  std::vector<ProcessRow*> shown;
  for (const RowView& r : rows_) {
    if (!r.row->isHidden()) shown.push_back(r.row);
  }
  return shown;
}

// Stores the text in filter_, then writes the stored form back to both fields, so the other layout
// shows the same filter after a resize.
void ProcessExplorerView::fieldEdited(QLineEdit* field, const QString& text) {
  if (syncingFields_) return;
  // Every edit is stored through the bound: a paste of any length keeps its
  // first 256 scalars, in the field too.
  const std::string& stored = filter_.setQuery(text.toStdString());
  const QString bounded = qtext(stored);
  // setText below emits textChanged and re-enters this method; the flag makes those nested calls
  // return at once.
  syncingFields_ = true;
  for (QLineEdit* f : {wide_.field, narrow_.field}) {
    // A field that already matches is left alone, since setText would move the cursor to the end
    // while the user types in the middle.
    if (f->text() == bounded) continue;
    // The cursor is clamped to the shortened text: at 300 with 256 units left, it goes to 256. The
    // size counts UTF-16 units, so 256 emoji outside the basic plane give 512. The value -1 marks
    // the field that was not edited.
    const int cursor = f == field ? std::min(f->cursorPosition(), static_cast<int>(bounded.size())) : -1;
    f->setText(bounded);
    if (cursor >= 0) f->setCursorPosition(cursor);
  }
  syncingFields_ = false;
}

void ProcessExplorerView::setSortMode(SortMode mode) {
  // Runs before the early return so that both pickers agree even when the mode is unchanged.
  // setCurrentIndex emits no signal, so this does not loop back. The indexes 0 and 1 must match
  // the order of allSortModes.
  for (Controls* c : {&wide_, &narrow_}) c->picker->setCurrentIndex(mode == SortMode::cpu ? 0 : 1);
  if (mode == sortMode_) return;
  sortMode_ = mode;
  refresh();
}

void ProcessExplorerView::apply(std::span<const model::ProcessStats> processes,
                                std::span<const model::ProcessStats> sortedByCPU,
                                std::span<const model::ProcessStats> sortedByMemory, std::uint64_t revision) {
  // The equality guard compares the revision only; the lists are copied
  // when it changed, for the evaluations that the card's own state causes.
  if (hasInputs_ && revision == revision_) return;
  // revision_ starts at 0, so without this flag a first apply with revision 0 would be taken for a
  // repeat and dropped.
  hasInputs_ = true;
  revision_ = revision;
  processes_.assign(processes.begin(), processes.end());
  sortedByCPU_.assign(sortedByCPU.begin(), sortedByCPU.end());
  sortedByMemory_.assign(sortedByMemory.begin(), sortedByMemory.end());
  refresh();
}

// Any difference in the key is enough: switching from CPU to memory at revision 5 rebuilds
// although the lists are the same. The query used is the debounced one, so keystrokes alone do not
// change the key.
void ProcessExplorerView::refresh() {
  guard_.rebuildIfChanged(Key{revision_, sortMode_, filter_.debouncedQuery()}, [this] { rebuild(); });
}

void ProcessExplorerView::rebuild() {
  const std::string& query = filter_.debouncedQuery();
  visible_ = ProcessExplorerModel::makeVisibleProcesses(query, sortMode_, processes_, sortedByCPU_, sortedByMemory_);
  // The scales come from the visible processes only, so one that the filter removed does not
  // affect the bars.
  const auto scales = ProcessExplorerModel::barScales(visible_);

  const bool empty = visible_.empty();
  if (empty) {
    const auto e = ProcessExplorerModel::emptyState(query);
    emptyState_->setMessage(qtext(e.message));
  }
  emptyState_->setVisible(empty);
  // The pool grows and never shrinks. With 10 rows and 18 processes, 8 rows are added; if 3 remain
  // later, 15 are hidden and kept for reuse. Appending to column_ and rows_ together keeps index
  // order equal to screen order.
  while (rows_.size() < visible_.size()) {
    auto* row = new ProcessRow(qtext(ProcessExplorerModel::rowSymbol(version_)));
    auto* divider = new components::Divider(0.18);
    add(column_, row);
    add(column_, divider);
    rows_.push_back(RowView{row, divider});
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const bool used = i < visible_.size();
    if (used) rows_[i].row->setContent(ProcessExplorerModel::row(visible_[i], scales));
    rows_[i].row->setVisible(used);
    // The last row in use has no divider below it: with 3 processes, dividers 0 and 1 show and the
    // rest are hidden.
    rows_[i].divider->setVisible(used && i + 1 < visible_.size());
  }
}

void ProcessExplorerView::showEvent(QShowEvent* event) {
  DashboardCard::showEvent(event);
  filter_.appear();
}

void ProcessExplorerView::hideEvent(QHideEvent* event) {
  DashboardCard::hideEvent(event);
  filter_.disappear();
}

}  // namespace hv::ui::process
