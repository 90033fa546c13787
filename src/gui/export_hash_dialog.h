// TfExportHash: turns the content keys of the searched-files or duplicates
// list into a hash-sum list (src/tools/hash_export.h makes the lines), shows
// it for editing, and saves it as 8-bit (UTF-8) or UTF-16 text or copies it
// to the clipboard. The "checksum tool" format makes instead the list
// md5sum -c / sha1sum -c read; it is shown read-only and saved byte for byte
// as generated. GUI thread only; the window lives while it is shown.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "search/file_records.h"
#include "tools/hash_export.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class UserPrompts;

class ExportHashDialog : public QDialog {
  Q_OBJECT
 public:
  // `algorithm_name` is the display name of the last search's algorithm ("" before any),
  // `content_limit` the bytes it digested of each file (0 = whole files).
  ExportHashDialog(const SearchFileList& rows, const std::string& algorithm_name, std::int64_t content_limit,
                   const LanguageTable& texts, UserPrompts& prompts, QWidget* parent = nullptr);
  ExportHashDialog(const DuplicateFileList& rows, const std::string& algorithm_name,
                   std::int64_t content_limit, const LanguageTable& texts, UserPrompts& prompts,
                   QWidget* parent = nullptr);

  enum Format { kColumns = 0, kChecksumTool = 1 };

  void Generate();
  void Save(bool unicode);
  void CopyToClipboard();

  ExportOptions Options() const;
  QCheckBox* only_marked_box() const { return only_marked_; }
  QComboBox* column_box(int column) const { return columns_[column]; }
  QComboBox* separator_box() const { return separator_; }
  QComboBox* name_format_box() const { return name_format_; }
  QPlainTextEdit* text_area() const { return text_; }
  QLabel* hash_name_label() const { return hash_name_; }
  QComboBox* format_box() const { return format_; }
  QLabel* note_label() const { return note_; }

 private:
  using LineMaker = std::function<std::vector<std::string>(const ExportOptions&)>;
  using ChecksumMaker = std::function<ChecksumList(bool only_marked)>;
  ExportHashDialog(LineMaker lines, ChecksumMaker checksums, const std::string& algorithm_name,
                   const LanguageTable& texts, UserPrompts& prompts, QWidget* parent);
  void FormatChanged();

  LineMaker make_lines_;
  ChecksumMaker make_checksums_;
  std::vector<std::string> checksum_lines_;  // as generated, for the save
  std::string algorithm_name_;
  const LanguageTable& texts_;
  UserPrompts& prompts_;
  QComboBox* format_;
  QLabel* note_;
  QPushButton* save_unicode_;
  QLabel* hash_name_;
  QCheckBox* only_marked_;
  QComboBox* columns_[3];
  QComboBox* separator_;
  QComboBox* name_format_;
  QPlainTextEdit* text_;
};

}  // namespace orvalin::gui
