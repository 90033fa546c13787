/*
 * Turns result rows into the display strings of their cells. A column index picks the field: dates
 * go through the default locale, sizes get a suffix from the language table, and every column past
 * the fixed ones reads the file's media tags. The duplicates version differs from the searched one
 * in two ways: column 0 is blank for a group number of zero, and a status column sits at 7, which
 * moves the tag columns one to the right.
 */
#include "result_cells.h"

#include <QDateTime>
#include <QLocale>

#include "i18n/language_table.h"
#include "tags/media_tags.h"
#include "ui_text.h"

namespace orvalin::gui {

namespace {

// Gives an empty text for a row without tags or for an index outside the tag array, so any column
// beyond the last tag shows an empty cell.
QString TagText(const std::shared_ptr<const MediaTags>& tags, int index) {
  if (!tags || index < 0 || index >= static_cast<int>(kMediaTagCount)) return {};
  return QString::fromStdString((*tags)[static_cast<std::size_t>(index)]);
}

QString SizeText(std::int64_t size, const LanguageTable& table) {
  // Shown as the stored 32-bit field is: its unsigned value.
  return QString::number(static_cast<std::uint32_t>(size)) + QLatin1Char(' ') + UiText(table, 61);
}

}  // namespace

QString DateTimeCellText(DateTime value) {
  // The stored value is decoded into calendar fields first. The date is then written in the short
  // format and the time in the long one, joined by a comma and a space.
  const CivilDateTime civil = DecodeDateTime(value);
  const QDateTime when(QDate(civil.year, civil.month, civil.day),
                       QTime(civil.hour, civil.minute, civil.second));
  const QLocale locale;
  return locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(", ") +
         locale.toString(when.time(), QLocale::LongFormat);
}

QString SearchedCellText(const TSearchFilesData& file, int column, const LanguageTable& table) {
  switch (column) {
    case 0: return QString::number(file.Number);
    case 1: return QString::fromStdString(file.FullPath);
    case 2: return SizeText(file.Size, table);
    case 3: return DateTimeCellText(file.CreationTime);
    case 4: return DateTimeCellText(file.AccessTime);
    case 5: return DateTimeCellText(file.WriteTime);
    case kHashColumn: return QString::fromStdString(file.ContentKey);
    // Column 7 reads tag 0, column 8 reads tag 1, and the last of the 23 columns, 22, reads tag
    // 15.
    default: return TagText(file.MediaTags, column - kFirstTagColumnSearched);
  }
}

QString DuplicateStatusText(const DuplicateFileRow& row, const LanguageTable& table) {
  int id = 0;
  // Each later test overwrites id, so a row that is marked and also copied shows the copied text.
  // A row with none of the four flags gives an empty string.
  if (row.Marked) id = 135;
  if (row.Data.Deleted) id = 136;
  if (row.Data.Moved) id = 137;
  if (row.Data.Copied) id = 138;
  return id ? UiText(table, id) : QString();
}

QString DuplicateCellText(const DuplicateFileRow& row, int column, const LanguageTable& table) {
  const TDuplicateFilesData& file = row.Data;
  switch (column) {
    case 0: return file.GroupNumber ? QString::number(file.GroupNumber) : QString();
    case 1: return QString::fromStdString(file.FullPath);
    case 2: return SizeText(file.Size, table);
    case 3: return DateTimeCellText(file.CreationTime);
    case 4: return DateTimeCellText(file.AccessTime);
    case 5: return DateTimeCellText(file.WriteTime);
    case kHashColumn: return QString::fromStdString(file.ContentKey);
    case kStatusColumn: return DuplicateStatusText(row, table);
    // Here column 8 reads tag 0, because column 7 holds the status.
    default: return TagText(file.MediaTags, column - kFirstTagColumnDuplicates);
  }
}

}  // namespace orvalin::gui
