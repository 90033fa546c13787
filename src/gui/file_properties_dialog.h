// Our own properties window for a file or folder, standing in for the shell's:
// path, type, size, the three times, permissions and owner. Read-only; it
// reads the file's facts once when created. GUI thread only.
#pragma once

#include <QDialog>

namespace orvalin::gui {

class FilePropertiesDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FilePropertiesDialog(const QString& path, QWidget* parent = nullptr);

  // The shown value of a row ("Path", "Type", "Size", "Created", "Modified",
  // "Accessed", "Permissions", "Owner"), for tests and screen readers.
  QString Value(const QString& caption) const;
};

}  // namespace orvalin::gui
