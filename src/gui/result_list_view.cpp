#include "result_list_view.h"

#include <QHeaderView>
#include <QKeyEvent>

#include "result_table_model.h"

namespace orvalin::gui {

ResultListView::ResultListView(ResultTableModel* model, const QString& object_name, QWidget* parent)
    : QTableView(parent), model_(model) {
  setObjectName(object_name);
  setModel(model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(model->Kind() == ResultListKind::kNamed ? QAbstractItemView::ExtendedSelection
                                                           : QAbstractItemView::SingleSelection);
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
  horizontalHeader()->setFixedHeight(std::max(20, fontMetrics().height() + 6));
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const auto columns = ResultColumns(model->Kind());
  for (std::size_t column = 0; column < columns.size(); ++column)
    setColumnWidth(static_cast<int>(column), columns[column].width);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    const auto layout = ResultColumns(model_->Kind());
    const int limit = layout[static_cast<std::size_t>(column)].max_width;
    if (limit > 0 && width > limit) horizontalHeader()->resizeSection(column, limit);
  });
}

int ResultListView::FocusedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void ResultListView::FocusRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const QModelIndex index = model_->index(row, 0);
  setCurrentIndex(index);
  selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

ColumnLayout ResultListView::Layout() const {
  ColumnLayout layout;
  QHeaderView* header = horizontalHeader();
  for (int column = 0; column < model_->columnCount(); ++column) {
    layout.widths.push_back(header->sectionSize(column));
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
    if (index < layout.widths.size() && layout.widths[index] > 0)
      header->resizeSection(column, layout.widths[index]);
    if (index < layout.visible.size()) header->setSectionHidden(column, !layout.visible[index]);
  }
  // Positions last, moving each column to its place in order of position.
  for (int position = 0; position < columns; ++position) {
    for (int column = 0; column < columns; ++column) {
      const auto index = static_cast<std::size_t>(column);
      if (index < layout.positions.size() && layout.positions[index] == position) {
        header->moveSection(header->visualIndex(column), position);
        break;
      }
    }
  }
}

void ResultListView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool list_key = key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_F2 ||
                        key == Qt::Key_Return || key == Qt::Key_Enter ||
                        (!event->text().isEmpty() && event->text().at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
  if (list_key) {
    // Nothing happens without a focused row.
    if (FocusedRow() >= 0) emit KeyOnRow(key, event->modifiers(), event->text());
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ResultListView::keyReleaseEvent(QKeyEvent* event) {
  QTableView::keyReleaseEvent(event);
  if (!event->isAutoRepeat() && FocusedRow() >= 0) emit RowReleased(FocusedRow());
}

void ResultListView::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (FocusedRow() >= 0) emit RowReleased(FocusedRow());
}

}  // namespace orvalin::gui
