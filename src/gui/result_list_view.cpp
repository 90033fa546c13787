/*
 * Sets up a QTableView over a ResultTableModel and converts between view rows (the order shown
 * after sorting and filtering) and list rows (indexes into the model's vector) through the model's
 * ViewRow and ListRow. Column widths come from the column table for the model's kind, both at
 * construction and when fitting to contents, and a header hook clamps any resize to each column's
 * max_width. Layout and ApplyLayout carry widths, display positions and visibility out and back
 * in. Keys that the lists handle themselves are claimed ahead of window shortcuts in event() and
 * reported as signals from keyPressEvent.
 */
#include "result_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

#include "result_table_model.h"

namespace orvalin::gui {

ResultListView::ResultListView(ResultTableModel* model, const QString& object_name, QWidget* parent)
    : QTableView(parent), model_(model) {
  setObjectName(object_name);
  setModel(model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setShowGrid(true);
  setSortingEnabled(false);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setWordWrap(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  verticalHeader()->hide();
  // Fixed heights keep the view from measuring rows: a million stay instant.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setSectionsMovable(true);
  // The header is at least 20 pixels tall even with a small font; otherwise it is the font height
  // plus 6.
  horizontalHeader()->setFixedHeight(std::max(20, fontMetrics().height() + 6));
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const auto columns = ResultColumns(model->Kind());
  for (std::size_t column = 0; column < columns.size(); ++column)
    setColumnWidth(static_cast<int>(column), columns[column].width);
  // Runs for user drags and for programmatic resizes alike. The resize back to the limit calls
  // this slot again, and that time the width passes.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    const auto layout = ResultColumns(model_->Kind());
    // A max_width of zero or less means the column has no limit.
    const int limit = layout[static_cast<std::size_t>(column)].max_width;
    if (limit > 0 && width > limit) horizontalHeader()->resizeSection(column, limit);
  });
}

int ResultListView::FocusedRow() const {
  const QModelIndex current = currentIndex();
  // Gives -1 when nothing is current, and also when the model maps the view row to no list row.
  return current.isValid() ? model_->ListRow(current.row()) : -1;
}

bool ResultListView::FocusRow(int row) {
  // A list row that the filter hides has no view row; the view is left as it was.
  const int shown = model_->ViewRow(row);
  if (shown < 0) return false;
  const QModelIndex index = model_->index(shown, 0);
  setCurrentIndex(index);
  selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
  return true;
}

std::vector<std::size_t> ResultListView::SelectedRows() const {
  // Ranges, not indexes: Ctrl+A on a million rows is one range.
  std::vector<int> shown;
  // A row can lie in more than one range, which is why the sort and unique follow. The result is
  // in view order, then mapped to list rows, and view rows with no list row are dropped.
  for (const QItemSelectionRange& range : selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) shown.push_back(row);
  std::sort(shown.begin(), shown.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  std::vector<std::size_t> rows;
  rows.reserve(shown.size());
  for (int row : shown) {
    const int list_row = model_->ListRow(row);
    if (list_row >= 0) rows.push_back(static_cast<std::size_t>(list_row));
  }
  return rows;
}

void ResultListView::FitColumnsToContents() {
  QHeaderView* header = horizontalHeader();
  const auto columns = ResultColumns(model_->Kind());
  std::vector<int> sample;
  // Only the first 200 shown rows are measured, plus the row the model names as largest, so
  // fitting stays quick on a long list.
  for (int row = 0; row < std::min(model_->rowCount(), 200); ++row) sample.push_back(row);
  const int largest = model_->ViewRow(model_->LargestRow());
  if (largest >= 0) sample.push_back(largest);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int column = static_cast<int>(i);
    const ColumnContent content = columns[i].content;
    // Hidden columns, and path and tag columns, keep their current widths.
    if (header->isSectionHidden(column) || content == ColumnContent::kPath || content == ColumnContent::kTag)
      continue;
    // The header's text, with room for its margins and the sort arrow.
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    int width = header->fontMetrics().horizontalAdvance(title) +
                4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    // The size hint leaves out the grid line and rounds the text's width down,
    // so a cell exactly that wide elides its last characters.
    constexpr int kCellSlack = 8;
    for (int row : sample)
      width = std::max(width, sizeHintForIndex(model_->index(row, column)).width() + kCellSlack);
    // The cap applies after measuring, so even a long hash stops at max_width.
    if (columns[i].max_width > 0) width = std::min(width, columns[i].max_width);
    header->resizeSection(column, width);
  }
}

ColumnLayout ResultListView::Layout() const {
  ColumnLayout layout;
  QHeaderView* header = horizontalHeader();
  for (int column = 0; column < model_->columnCount(); ++column) {
    layout.widths.push_back(header->sectionSize(column));
    // visualIndex gives each logical column's display position, which ApplyLayout reads back
    // through moveSection.
    layout.positions.push_back(header->visualIndex(column));
    layout.visible.push_back(!header->isSectionHidden(column));
  }
  return layout;
}

void ResultListView::ApplyLayout(const ColumnLayout& layout) {
  QHeaderView* header = horizontalHeader();
  const int columns = model_->columnCount();
  for (int column = 0; column < columns; ++column) {
    const auto index = static_cast<std::size_t>(column);
    // A missing or non-positive width leaves the column's current width. A vector shorter than the
    // column count leaves the remaining columns untouched.
    if (index < layout.widths.size() && layout.widths[index] > 0)
      header->resizeSection(column, layout.widths[index]);
    if (index < layout.visible.size()) header->setSectionHidden(column, !layout.visible[index]);
  }
  // Positions last, moving each column to its place in order of position.
  for (int position = 0; position < columns; ++position) {
    for (int column = 0; column < columns; ++column) {
      const auto index = static_cast<std::size_t>(column);
      if (index < layout.positions.size() && layout.positions[index] == position) {
        // Positions are filled from 0 upward, so each move only shifts columns at or after the
        // target and the columns already placed stay put. When two columns ask for the same
        // position, only the first one listed is moved; a position nobody asks for is skipped.
        header->moveSection(header->visualIndex(column), position);
        break;
      }
    }
  }
}

namespace {

// The keys a list answers itself: no window shortcut may take them.
bool IsListKey(const QKeyEvent& event) {
  const int key = event.key();
  // Printable text counts only without Ctrl or Alt, so Ctrl+A and Alt menu keys still reach the
  // view and the window; Shift is allowed, which lets "<" and ">" through.
  return key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_F2 || key == Qt::Key_Return ||
         key == Qt::Key_Enter ||
         (!event.text().isEmpty() && event.text().at(0).isPrint() &&
          !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
}

}  // namespace

bool ResultListView::event(QEvent* event) {
  // Accepting the ShortcutOverride makes Qt deliver the key here as an ordinary key press instead
  // of firing a matching window shortcut.
  if (event->type() == QEvent::ShortcutOverride && IsListKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QTableView::event(event);
}

void ResultListView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (IsListKey(*event)) {
    // Nothing happens without a focused row.
    if (FocusedRow() >= 0) emit KeyOnRow(key, event->modifiers(), event->text());
    // The key is accepted even without a focused row, so it does not travel on to the parent.
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ResultListView::keyReleaseEvent(QKeyEvent* event) {
  QTableView::keyReleaseEvent(event);
  // Auto-repeat releases are skipped, so holding a key reports the row once, when the key finally
  // goes up.
  if (!event->isAutoRepeat() && FocusedRow() >= 0) emit RowReleased(FocusedRow());
}

void ResultListView::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  // The base class runs first, so the click has already moved the current index before the row is
  // read.
  if (FocusedRow() >= 0) emit RowReleased(FocusedRow());
}

}  // namespace orvalin::gui
