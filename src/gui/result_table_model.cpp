/*
 * Presents a caller-owned vector of search rows or duplicate rows as a Qt table. Each view row is
 * mapped through ShownRows to a list row before its record is read. SetRows, SetOrder and Reset
 * all rebuild shown_ with Reorder inside a model reset, so views never see a half-built mapping.
 * Marks live in the records themselves: setData and SetMarked write them, refuse to mark protected
 * rows, repaint the one view row and emit MarkChanged. Colours, column tints and the lock icon
 * adapt to a dark palette, and file icons are cached per suffix.
 */
#include "result_table_model.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "path_text.h"

namespace orvalin::gui {

namespace {

// A look with a dark base (the "Night" look) shows light text: its colours
// and column tints must stay readable on it.
bool DarkLook() { return QApplication::palette().color(QPalette::Base).lightness() < 128; }

// Maps a cell colour to a concrete QColor, choosing a lighter variant when DarkLook holds. kNormal
// falls through to an invalid QColor, which StyleData never asks for because it returns early on
// kNormal.
QColor Colour(CellColour colour) {
  const bool dark = DarkLook();
  switch (colour) {
    case CellColour::kSilver:
      return dark ? QColor(150, 150, 150) : QColor(192, 192, 192);
    case CellColour::kRed:
      return dark ? QColor(255, 110, 110) : QColor(Qt::red);
    case CellColour::kBlue:
      return dark ? QColor(110, 160, 255) : QColor(Qt::blue);
    case CellColour::kNavy:
      return dark ? QColor(150, 175, 255) : QColor(0, 0, 128);
    case CellColour::kGreen:
      return dark ? QColor(110, 200, 110) : QColor(0, 128, 0);
    case CellColour::kTeal:
      return dark ? QColor(110, 200, 200) : QColor(0, 128, 128);
    case CellColour::kNormal:
      break;
  }
  return {};
}

// A small padlock for themes without "object-locked".
QIcon LockIcon() {
  // Painted once on the first call, then kept in a function-local static and reused by every later
  // call.
  static const QIcon icon = [] {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    // Arc angles are in sixteenths of a degree, so 180 * 16 draws the top half of the ellipse as
    // the shackle.
    painter.drawArc(QRectF(4, 1, 8, 10), 0, 180 * 16);
    painter.fillRect(QRectF(3, 7, 10, 8), QColor(200, 160, 40));
    return QIcon(pixmap);
  }();
  return icon;
}

// A column's tint; on a dark look mostly the base colour, so light text stays readable.
QBrush ColumnTint(QColor tint) {
  // On a light palette the tint is kept as is. On a dark one it is mixed three parts base to one
  // part tint: base (30,30,30) and tint (166,202,240) give (64,73,82).
  if (!DarkLook()) return tint;
  const QColor base = QApplication::palette().color(QPalette::Base);
  return QColor((base.red() * 3 + tint.red()) / 4, (base.green() * 3 + tint.green()) / 4,
                (base.blue() * 3 + tint.blue()) / 4);
}

}  // namespace

ResultTableModel::ResultTableModel(ResultListKind kind, const LanguageTable& table, QObject* parent)
    : QAbstractTableModel(parent), kind_(kind), table_(table) {
  // Adds one empty header per column of this kind. columnCount and the header range checks come
  // from this list, and the texts arrive later through setHeaderData.
  for (std::size_t i = 0; i < ResultColumns(kind).size(); ++i) headers_ << QString();
}

// Every accessor checks duplicates_ before files_, so this vector is read only while no duplicate
// vector is set.
void ResultTableModel::SetRows(SearchFileList* rows) {
  beginResetModel();
  files_ = rows;
  Reorder();
  endResetModel();
}

void ResultTableModel::SetRows(DuplicateFileList* rows) {
  beginResetModel();
  duplicates_ = rows;
  Reorder();
  endResetModel();
}

// Stores the order and rebuilds the mapping inside a model reset, so views drop their persistent
// indexes and selection.
void ResultTableModel::SetOrder(const ResultOrder& order) {
  beginResetModel();
  order_ = order;
  Reorder();
  endResetModel();
}

// Rebuilds the view-to-list mapping from whichever vector is set, preferring duplicates_. With no
// vector the mapping is empty and rowCount is 0.
void ResultTableModel::Reorder() {
  if (duplicates_)
    shown_ = ShownRows(*duplicates_, order_);
  else if (files_)
    shown_ = ShownRows(*files_, order_);
  else
    shown_ = ShownRows();
}

int ResultTableModel::ListSize() const {
  if (duplicates_) return static_cast<int>(duplicates_->size());
  return files_ ? static_cast<int>(files_->size()) : 0;
}

int ResultTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The vector may have shrunk before its owner called Reset.
  return std::min(static_cast<int>(shown_.size()), ListSize());
}

// Returns -1 for view rows at or past rowCount. It also returns -1 when the stored mapping points
// beyond the current vector, as after rows were removed before Reset.
int ResultTableModel::ListRow(int view_row) const {
  if (view_row < 0 || view_row >= rowCount()) return -1;
  const std::size_t row = shown_.ListRow(static_cast<std::size_t>(view_row));
  return row < static_cast<std::size_t>(ListSize()) ? static_cast<int>(row) : -1;
}

// ShownRow gives no value for a list row the filter hides. A view row at or beyond rowCount is
// also turned into -1.
int ResultTableModel::ViewRow(int list_row) const {
  if (list_row < 0 || list_row >= ListSize()) return -1;
  const auto shown = shown_.ShownRow(static_cast<std::size_t>(list_row));
  return shown && static_cast<int>(*shown) < rowCount() ? static_cast<int>(*shown) : -1;
}

// With no text filter and no duplicates-only setting, returns a default RowScope. Otherwise the
// scope covers the full list size, restricted to the list rows now shown.
RowScope ResultTableModel::Scope() const {
  if (order_.filter.empty() && !order_.duplicates_only) return {};
  return RowScope(static_cast<std::size_t>(ListSize()), shown_.ListRows());
}

// Scans every list row, not just the shown ones. Starting size at -1 lets a list of zero-byte
// files still return row 0, and the strict comparison keeps the first of equal sizes.
int ResultTableModel::LargestRow() const {
  int largest = -1;
  std::int64_t size = -1;
  for (int row = 0; row < ListSize(); ++row) {
    const std::int64_t value = duplicates_ ? (*duplicates_)[row].Data.Size : (*files_)[row].Data.Size;
    if (value > size) {
      size = value;
      largest = row;
    }
  }
  return largest;
}

int ResultTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

bool ResultTableModel::IsMarked(int row) const {
  if (row < 0 || row >= ListSize()) return false;
  return duplicates_ ? (*duplicates_)[row].Marked : (*files_)[row].Marked;
}

// Returns false with no protected list, an empty one or an out-of-range row. Otherwise the row's
// full path is tested against the folders.
bool ResultTableModel::IsProtected(int row) const {
  if (!protected_folders_ || protected_folders_->empty() || row < 0 || row >= ListSize()) return false;
  return IsProtectedPath(duplicates_ ? (*duplicates_)[row].Data.FullPath : (*files_)[row].Data.FullPath,
                         *protected_folders_);
}

// Does nothing for a bad row or an unchanged mark. It refuses to mark a protected row but still
// lets one be unmarked.
void ResultTableModel::SetMarked(int row, bool marked) {
  if (row < 0 || row >= ListSize() || IsMarked(row) == marked) return;
  if (marked && IsProtected(row)) return;
  if (duplicates_)
    (*duplicates_)[row].Marked = marked;
  else
    (*files_)[row].Marked = marked;
  // Repaints before emitting, so listeners that read the view already see the new check state.
  RowsChanged(row, row);
  emit MarkChanged(row);
}

QString ResultTableModel::FullPath(int row) const {
  if (row < 0 || row >= ListSize()) return {};
  return PathQString(duplicates_ ? (*duplicates_)[row].Data.FullPath : (*files_)[row].Data.FullPath);
}

// Takes list rows. A single row is translated to its view row and skipped when the filter hides
// it.
void ResultTableModel::RowsChanged(int first, int last) {
  if (first > last || rowCount() == 0) return;
  if (first == last) {
    const int shown = ViewRow(first);
    if (shown >= 0) emit dataChanged(index(shown, 0), index(shown, columnCount() - 1));
    return;
  }
  // A range of list rows may be spread over the whole view.
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ResultTableModel::Reset() {
  beginResetModel();
  Reorder();
  endResetModel();
}

QIcon ResultTableModel::FileIcon(const QString& path) const {
  // One icon per file type: asking the provider per row would touch the disk
  // for every row painted.
  const QString suffix = QFileInfo(path).suffix().toLower();
  // Keyed by the lowercased suffix, so every file without a suffix shares one entry. The hash is
  // mutable because data() is const.
  auto found = icons_by_suffix_.find(suffix);
  if (found == icons_by_suffix_.end())
    found = icons_by_suffix_.insert(suffix, QFileIconProvider().icon(QFileInfo(path)));
  return *found;
}

// The font role gets a font only when bold or italic is set. Every other role served here gets the
// colour brush, and kNormal yields an empty variant so the view keeps its default.
QVariant ResultTableModel::StyleData(const CellStyle& style, int role) const {
  if (role == Qt::FontRole) {
    if (!style.bold && !style.italic) return {};
    QFont font;
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
  }
  if (style.colour == CellColour::kNormal) return {};
  return QBrush(Colour(style.colour));
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const {
  // Every role goes through ListRow, so an index beyond the shrunken vector or mapping returns an
  // empty variant.
  const int row = index.isValid() ? ListRow(index.row()) : -1;
  if (row < 0) return {};
  const int column = index.column();
  // The column picks this kind's layout entry, which supplies the content, background and
  // alignment read below.
  const ResultColumn& layout = ResultColumns(kind_)[static_cast<std::size_t>(column)];
  switch (role) {
    case Qt::DisplayRole: {
      // A group's number stands on its first row as shown, whatever the order inside.
      if (duplicates_ && layout.content == ColumnContent::kNumber) {
        const std::int32_t number = shown_.GroupNumberShown(static_cast<std::size_t>(index.row()));
        // A 0 from GroupNumberShown is shown as an empty cell.
        return number == 0 ? QString() : QString::number(number);
      }
      // The core formatters build the text from the language table and the date formatter.
      const CellTextContext context{table_, dates_};
      return QString::fromStdString(duplicates_ ? DuplicateCellText((*duplicates_)[row], column, context)
                                                : SearchedCellText((*files_)[row], column, context));
    }
    case Qt::CheckStateRole:
      // Only column 0 carries the check box.
      if (column != 0) return {};
      return IsMarked(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
      if (layout.content != ColumnContent::kPath) return {};
      // A lock in place of the file's icon: the row cannot be ticked.
      if (IsProtected(row)) return QIcon::fromTheme(QStringLiteral("object-locked"), LockIcon());
      // Rows that are not protected get the cached per-suffix icon.
      return FileIcon(FullPath(row));
    case Qt::ToolTipRole:
      return layout.content == ColumnContent::kPath ? QVariant(PathDisplay(FullPath(row))) : QVariant();
    case Qt::FontRole:
    case Qt::ForegroundRole:
      return StyleData(duplicates_ ? DuplicateCellStyle((*duplicates_)[row], column)
                                   : SearchedCellStyle((*files_)[row], column),
                       role);
    case Qt::BackgroundRole:
      // Fixed light tints, toned down by ColumnTint on a dark palette.
      if (layout.background == ColumnBackground::kSkyBlue) return ColumnTint(QColor(166, 202, 240));
      if (layout.background == ColumnBackground::kCream) return ColumnTint(QColor(255, 251, 240));
      return {};
    case Qt::TextAlignmentRole:
      if (layout.alignment == CellAlignment::kRight) return int(Qt::AlignRight | Qt::AlignVCenter);
      if (layout.alignment == CellAlignment::kCenter) return int(Qt::AlignCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

bool ResultTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only check-box edits in column 0 are accepted. True is returned even when SetMarked leaves the
  // row unchanged, as for a protected row.
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole) return false;
  // The view row is translated first; a -1 from ListRow makes SetMarked do nothing.
  SetMarked(ListRow(index.row()), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Protected rows lose the checkable flag, so the view offers no active check box for them.
  if (index.column() == 0 && !IsProtected(ListRow(index.row()))) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal headers have text; vertical ones get an empty variant.
  if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
  if (role == Qt::DisplayRole) return headers_[section];
  return {};
}

bool ResultTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                     int role) {
  // Display and edit roles both set the header text. Out-of-range sections and vertical headers
  // are refused.
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
      section >= headers_.size())
    return false;
  headers_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

}  // namespace orvalin::gui
