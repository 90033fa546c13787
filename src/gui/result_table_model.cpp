#include "result_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFont>

#include "result_cells.h"

namespace orvalin::gui {

namespace {
const QColor kSilver(192, 192, 192);
const QColor kSkyBlue(166, 202, 240);
const QColor kCream(255, 251, 240);
const QColor kNavy(0, 0, 128);
const QColor kGreen(0, 128, 0);
}  // namespace

ResultTableModel::ResultTableModel(ResultListKind kind, const LanguageTable& table, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind), table_(table) {
  const int columns = kind == ResultListKind::Duplicates ? kDuplicatesColumnCount : kSearchedColumnCount;
  for (int i = 0; i < columns; ++i) headers_ << QString();
}

void ResultTableModel::SetRows(SearchFileList* rows) {
  beginResetModel();
  files_ = rows;
  endResetModel();
}

void ResultTableModel::SetRows(DuplicateFileList* rows) {
  beginResetModel();
  duplicates_ = rows;
  endResetModel();
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (duplicates_) return static_cast<int>(duplicates_->size());
  return files_ ? static_cast<int>(files_->size()) : 0;
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

bool ResultTableModel::IsMarked(int row) const {
  if (row < 0 || row >= rowCount()) return false;
  return duplicates_ ? (*duplicates_)[row].Marked : (*files_)[row].Marked;
}

void ResultTableModel::SetMarked(int row, bool marked) {
  if (row < 0 || row >= rowCount() || IsMarked(row) == marked) return;
  if (duplicates_)
    (*duplicates_)[row].Marked = marked;
  else
    (*files_)[row].Marked = marked;
  RowsChanged(row, row);
  emit MarkChanged(row);
}

QString ResultTableModel::FullPath(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  return QString::fromStdString(duplicates_ ? (*duplicates_)[row].Data.FullPath
                                            : (*files_)[row].Data.FullPath);
}

void ResultTableModel::RowsChanged(int first, int last) {
  if (first > last || rowCount() == 0) return;
  emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void ResultTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

QIcon ResultTableModel::FileIcon(const QString& path) const {
  // One icon per file type: asking the provider per row would touch the disk
  // for every row painted.
  const QString suffix = QFileInfo(path).suffix().toLower();
  auto found = icons_by_suffix_.find(suffix);
  if (found == icons_by_suffix_.end())
    found = icons_by_suffix_.insert(suffix, QFileIconProvider().icon(QFileInfo(path)));
  return *found;
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int row = index.row();
  const int column = index.column();
  if (duplicates_) {
    const DuplicateFileRow& item = (*duplicates_)[row];
    const bool gone = item.Data.Deleted || item.Data.Moved;
    switch (role) {
      case Qt::DisplayRole: return DuplicateCellText(item, column, table_);
      case Qt::CheckStateRole:
        return column == 0 ? QVariant(item.Marked ? Qt::Checked : Qt::Unchecked) : QVariant();
      case Qt::DecorationRole: return column == 1 ? QVariant(FileIcon(FullPath(row))) : QVariant();
      case Qt::ToolTipRole: return column == 1 ? QVariant(FullPath(row)) : QVariant();
      case Qt::FontRole: {
        QFont font;
        if (column <= 2 && item.Marked && !gone) font.setBold(true);
        if (column == kStatusColumn) font.setItalic(true);
        return font;
      }
      case Qt::ForegroundRole:
        if (column <= 2 && gone) return QBrush(kSilver);
        if (column == kStatusColumn) {
          QColor colour = Qt::red;
          if (item.Data.Deleted) colour = Qt::blue;
          if (item.Data.Moved) colour = kNavy;
          if (item.Data.Copied) colour = kGreen;
          return QBrush(colour);
        }
        return {};
      case Qt::BackgroundRole:
        if (column == 2) return QBrush(kSkyBlue);
        if (column == kHashColumn) return QBrush(kCream);
        return {};
      case Qt::TextAlignmentRole:
        if (column == 2) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
      default: return {};
    }
  }
  const SearchFileRow& item = (*files_)[row];
  const bool gone = item.Data.Deleted || item.Data.Moved;
  switch (role) {
    case Qt::DisplayRole: return SearchedCellText(item.Data, column, table_);
    case Qt::CheckStateRole:
      return column == 0 ? QVariant(item.Marked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::DecorationRole: return column == 1 ? QVariant(FileIcon(FullPath(row))) : QVariant();
    case Qt::ToolTipRole: return column == 1 ? QVariant(FullPath(row)) : QVariant();
    case Qt::FontRole: {
      if (!gone) return {};
      QFont font;
      font.setItalic(true);
      return font;
    }
    case Qt::ForegroundRole: return gone ? QVariant(QBrush(kSilver)) : QVariant();
    case Qt::BackgroundRole:
      if (column == 2) return QBrush(kSkyBlue);
      if (column == kHashColumn) return QBrush(kCream);
      return {};
    case Qt::TextAlignmentRole:
      if (column == 2) return int(Qt::AlignRight | Qt::AlignVCenter);
      if (column >= 3 && column <= 5) return int(Qt::AlignCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

bool ResultTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole) return false;
  SetMarked(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
  if (role == Qt::DisplayRole) return headers_[section];
  return {};
}

bool ResultTableModel::setHeaderData(int section, Qt::Orientation orientation,
                                     const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
      section >= headers_.size())
    return false;
  headers_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

}  // namespace orvalin::gui
