// TfFileHashCalculator: the fifteen digests of one file, each row on demand
// or every checked row at once, with a history of files and the settings kept
// in the options file. Digests are computed by a HashCalculatorWorker so a
// large file never freezes the window; a timer polls it, and closing the
// window stops it inside the file it reads and joins it. The rules (row
// texts, copy text, history) are src/tools/hash_calculator.h.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tools/hash_calculator.h"
#include "tools/hash_calculator_worker.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class UserPrompts;

class HashCalculatorDialog : public QDialog {
  Q_OBJECT
 public:
  // Reads the window's settings from `options_path` when that file exists.
  HashCalculatorDialog(std::string options_path, const LanguageTable& texts, UserPrompts& prompts,
                       QWidget* parent = nullptr);
  ~HashCalculatorDialog() override;

  // Writes the settings back, with OK or Cancel alike.
  void done(int result) override;

  void CalculateRow(int row);
  void CalculateAll();
  void ClearResult();
  void CopyRow(int row);
  void Browse();
  // The history drop-down, built for the current history.
  std::unique_ptr<QMenu> BuildHistoryMenu();

  bool Busy() const { return worker_ != nullptr; }
  const std::vector<std::string>& History() const { return history_; }
  QLineEdit* path_box() const { return path_; }
  QLineEdit* row_box(int row) const { return rows_[static_cast<std::size_t>(row)].text; }
  QCheckBox* row_check(int row) const { return rows_[static_cast<std::size_t>(row)].check; }
  QPushButton* row_button(int row) const { return rows_[static_cast<std::size_t>(row)].button; }
  QPushButton* calculate_all_button() const { return calculate_all_; }

 signals:
  // Every requested row has its text.
  void calculationFinished();

 private:
  struct RowWidgets {
    QCheckBox* check = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* text = nullptr;
    QPushButton* copy = nullptr;
  };
  void Start(const std::vector<int>& rows);
  // Shows the worker's progress; ends the calculation once it finished.
  void Poll();
  // Cancels a running worker and joins it (within one read block).
  void StopWorker();
  void SetBusy(bool busy);

  std::string options_path_;
  UserPrompts& prompts_;
  std::vector<std::string> history_;
  std::array<RowWidgets, kHashCalculatorRowCount> rows_;
  QLineEdit* path_;
  QPushButton* calculate_all_;
  QPushButton* clear_;
  QPushButton* history_button_;
  QProgressBar* progress_;
  QTimer* poll_;
  std::unique_ptr<HashCalculatorWorker> worker_;
};

}  // namespace orvalin::gui
