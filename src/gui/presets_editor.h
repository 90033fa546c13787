// PresetsEditor (TfPresetsEditor): edits the titles and masks of the twelve
// file-mask presets in a two-column table. OK hands the rows back; Cancel
// changes nothing. Lives while shown. GUI thread only.
#pragma once

#include <QDialog>
#include <array>

#include "storage/presets.h"

namespace orvalin {
class LanguageTable;
}

class QTableWidget;

namespace orvalin::gui {

class PresetsEditor : public QDialog {
  Q_OBJECT
 public:
  PresetsEditor(const LanguageTable& table, const Presets& presets, QWidget* parent = nullptr);

  Presets Result() const;
  QTableWidget* Table() const { return table_; }

 private:
  QTableWidget* table_;
};

}  // namespace orvalin::gui
