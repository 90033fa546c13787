// PreviewPanel: the bottom of the "Result" page: the "Preview mode" group
// (auto-detect, seven mode buttons, encoding list, "100%") beside the
// "Preview" group holding the file viewer. GUI thread only.
#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

class FileViewer;

class PreviewPanel : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewPanel(QWidget* parent = nullptr);

  // Loads a file; on success sets and enables the mode controls.
  bool Load(const QString& path);
  // Shows nothing and disables the mode controls.
  void Clear();
  // Sets the controls from the viewer without running their handlers.
  void SyncControls(bool enable);
  void ApplyLanguage(const LanguageTable& table);

  FileViewer* Viewer() const { return viewer_; }
  QCheckBox* FullSizeBox() const { return full_size_; }
  bool ModeButtonsEnabled() const;

 private:
  FileViewer* viewer_;
  QGroupBox* mode_group_;
  QGroupBox* preview_group_;
  QCheckBox* auto_detect_;
  QButtonGroup* modes_;
  QComboBox* encoding_;
  QCheckBox* full_size_;
  bool syncing_ = false;
};

}  // namespace orvalin::gui
