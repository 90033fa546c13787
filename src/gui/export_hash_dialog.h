// TfExportHash: turns the content keys of the searched-files or duplicates
// list into a hash-sum list (src/tools/hash_export.h makes the lines), shows
// it for editing, and saves it as 8-bit (UTF-8) or UTF-16 text or copies it
// to the clipboard. GUI thread only; the window lives while it is shown.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "search/file_records.h"
#include "tools/hash_export.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class UserPrompts;

class ExportHashDialog : public QDialog {
  Q_OBJECT
 public:
  // `algorithm_name` is the display name of the last search's algorithm ("" before any).
  ExportHashDialog(const SearchFileList& rows, const std::string& algorithm_name, const LanguageTable& texts,
                   UserPrompts& prompts, QWidget* parent = nullptr);
  ExportHashDialog(const DuplicateFileList& rows, const std::string& algorithm_name,
                   const LanguageTable& texts, UserPrompts& prompts, QWidget* parent = nullptr);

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

 private:
  using LineMaker = std::function<std::vector<std::string>(const ExportOptions&)>;
  ExportHashDialog(LineMaker lines, const std::string& algorithm_name, const LanguageTable& texts,
                   UserPrompts& prompts, QWidget* parent);

  LineMaker make_lines_;
  std::string algorithm_name_;
  UserPrompts& prompts_;
  QLabel* hash_name_;
  QCheckBox* only_marked_;
  QComboBox* columns_[3];
  QComboBox* separator_;
  QComboBox* name_format_;
  QPlainTextEdit* text_;
};

}  // namespace orvalin::gui
