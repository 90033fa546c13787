// FileViewer: the file viewer of the preview panel. Shows one file as text,
// binary, hex, Unicode, RTF (its plain text), web page or picture/media facts.
// Large files are read only up to kMaxPreviewBytes so a click stays instant.
// GUI thread only.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>
#include <array>

#include "tags/audio_facts.h"

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QTextBrowser;

namespace orvalin {
class LanguageTable;
}

namespace orvalin::gui {

// In the order of the panel's mode buttons.
enum class ViewerMode { Text, Binary, Hex, Media, Web, Unicode, Rtf };

// The viewer's information line for a picture: "W x H", "S%", and the size
// in bytes (" b", up to 1024) or whole kilobytes (" kb"), one per line.
QString PictureInfoText(int width, int height, int scale_percent, qint64 file_size);

// The labels of an audio file's facts, in the order of AudioFactLabel.
using AudioFactLabels = std::array<QString, kAudioFactLabelCount>;
AudioFactLabels AudioFactLabelsOf(const LanguageTable& table);

// The mode a file's first bytes suggest.
ViewerMode DetectViewerMode(const QString& path, const QByteArray& head);

class FileViewer : public QWidget {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxPreviewBytes = 512 * 1024;
  // Pictures are decoded whole; a larger file shows its facts instead.
  static constexpr qint64 kMaxPictureBytes = 256 * 1024 * 1024;

  explicit FileViewer(QWidget* parent = nullptr);

  // Opens a file; false (and nothing shown) when it cannot be read.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return !path_.isEmpty(); }
  QString FilePath() const { return path_; }

  ViewerMode Mode() const { return mode_; }
  void SetMode(ViewerMode mode);
  bool AutoDetect() const { return auto_detect_; }
  void SetAutoDetect(bool on) { auto_detect_ = on; }
  bool FitToWindow() const { return fit_; }
  void SetFitToWindow(bool on);

  bool ShowsPicture() const { return mode_ == ViewerMode::Media && !image_.isNull(); }
  int PictureWidth() const { return image_.width(); }
  int PictureHeight() const { return image_.height(); }
  int ScalePercent() const;
  qint64 FileSize() const { return file_size_; }
  // The labels of the facts the media view shows for an audio file.
  void SetAudioFactLabels(const AudioFactLabels& labels) { audio_labels_ = labels; }
  // The media view's text for a file that is no picture: name, size, date and
  // for an audio file its tags and stream facts.
  QString MediaFactsText() const;
  // Refreshes the information line over a picture.
  void RefreshPictureInfo();
  QString PictureInfo() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Render();
  void RenderPicture();

  QString path_;
  QByteArray head_;
  qint64 file_size_ = 0;
  ViewerMode mode_ = ViewerMode::Text;
  bool auto_detect_ = true;
  bool fit_ = true;
  AudioFactLabels audio_labels_;
  QImage image_;
  QStackedWidget* pages_;
  QPlainTextEdit* text_;
  QTextBrowser* browser_;
  QScrollArea* picture_area_;
  QLabel* picture_;
  QLabel* info_;
};

}  // namespace orvalin::gui
