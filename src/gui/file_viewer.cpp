/*
 * Previews a file inside one widget. Open reads the first kMaxPreviewBytes through the core and
 * picks a ViewerMode from the name and those bytes unless auto-detection is off. Render then draws
 * them on one of three stacked pages: a fixed-width text box, a text browser, or a scroll area
 * holding a picture. Pictures are read again up to kMaxPictureBytes and scaled to the viewport
 * when fit is on, with an overlay giving size, scale and file size; media that Qt cannot decode
 * shows file and audio facts as text.
 */
#include "file_viewer.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "path_text.h"
#include "platform/file_ops.h"
#include "search/file_records.h"
#include "tags/audio_facts.h"
#include "ui_text.h"

namespace orvalin::gui {

namespace {

QString HexDump(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size() * 4 + bytes.size() / 16 * 12);
  for (qsizetype line = 0; line < bytes.size(); line += 16) {
    // Each line starts with its offset as eight upper-case hex digits, so the second line begins
    // "00000010"; a short last line gets three spaces per missing byte, which keeps the character
    // column aligned.
    out += QStringLiteral("%1  ").arg(line, 8, 16, QLatin1Char('0')).toUpper();
    QString chars;
    for (qsizetype i = line; i < line + 16; ++i) {
      if (i < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        // Only printable ASCII from 32 to 126 shows as itself; every other byte becomes a dot.
        chars += byte >= 32 && byte < 127 ? QChar(byte) : QChar('.');
      } else {
        out += QStringLiteral("   ");
      }
    }
    out += QLatin1Char(' ') + chars + QLatin1Char('\n');
  }
  return out;
}

// Control bytes become dots so binary files stay readable line by line.
QString BinaryText(const QByteArray& bytes) {
  // Latin-1 maps each byte to one character, so no byte is lost or merged.
  QString out = QString::fromLatin1(bytes);
  for (QChar& c : out)
    if (c.unicode() < 32 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) c = QLatin1Char('.');
  return out;
}

QString RtfPlainText(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  // A few regex passes, not a parser: {\rtf1 Hello\par World} becomes "Hello", a newline, then "
  // World", once \par turns into a newline, \rtf1 and its space are removed and the braces are
  // dropped.
  text.replace(QRegularExpression(QStringLiteral("\\\\par[d]?\\b")), QStringLiteral("\n"));
  text.remove(QRegularExpression(QStringLiteral("\\{\\\\\\*[^{}]*\\}")));
  text.remove(QRegularExpression(QStringLiteral("\\\\[a-zA-Z]+-?\\d* ?")));
  text.remove(QLatin1Char('{'));
  text.remove(QLatin1Char('}'));
  return text;
}

QString UnicodeText(const QByteArray& bytes) {
  // Without a big-endian mark the bytes are read as little-endian UTF-16.
  auto encoding = QStringConverter::Utf16LE;
  if (bytes.startsWith("\xFE\xFF")) encoding = QStringConverter::Utf16BE;
  QStringDecoder decoder(encoding);
  return decoder(bytes);
}

}  // namespace

AudioFactLabels AudioFactLabelsOf(const LanguageTable& table) {
  // In the order of AudioFactLabel.
  constexpr int kIds[kAudioFactLabelCount] = {311, 316, 317, 318, 319, 320, 321, 322};
  AudioFactLabels labels;
  for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = UiText(table, kIds[i]);
  return labels;
}

QString PictureInfoText(int width, int height, int scale_percent, qint64 file_size) {
  // Up to 1024 bytes are counted in b and larger sizes in whole kb rounded down, so 1536 bytes
  // shows "1 kb", and 800 by 600 at 50% reads "800 x 600", "50%", "1 kb" on three lines.
  const QString size = file_size <= 1024 ? QStringLiteral("%1 b").arg(file_size)
                                         : QStringLiteral("%1 kb").arg(file_size / 1024);
  return QStringLiteral("%1 x %2\n%3%\n%4").arg(width).arg(height).arg(scale_percent).arg(size);
}

ViewerMode DetectViewerMode(const QString& path, const QByteArray& head) {
  // The checks run in order and the first match wins: Qt's image readers, then the audio suffixes,
  // then the RTF and UTF-16 marks in the head, HTML markers in its first 1024 bytes, and a NUL in
  // its first 4096.
  if (!QImageReader::imageFormat(path).isEmpty()) return ViewerMode::Media;
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("mp3") || suffix == QLatin1String("ogg") || suffix == QLatin1String("wma") ||
      suffix == QLatin1String("wav"))
    return ViewerMode::Media;
  if (head.startsWith("{\\rtf")) return ViewerMode::Rtf;
  if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return ViewerMode::Unicode;
  const QByteArray start = head.left(1024).toLower();
  if (start.contains("<html") || start.contains("<!doctype html")) return ViewerMode::Web;
  if (head.left(4096).contains('\0')) return ViewerMode::Binary;
  return ViewerMode::Text;
}

FileViewer::FileViewer(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pages_ = new QStackedWidget(this);
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  browser_ = new QTextBrowser(this);
  browser_->setOpenLinks(false);
  picture_area_ = new QScrollArea(this);
  picture_area_->setAlignment(Qt::AlignCenter);
  picture_ = new QLabel;
  picture_->setAlignment(Qt::AlignCenter);
  picture_area_->setWidget(picture_);
  picture_area_->setWidgetResizable(true);
  pages_->addWidget(text_);
  pages_->addWidget(browser_);
  pages_->addWidget(picture_area_);
  layout->addWidget(pages_);
  // The info label is a child of the viewer but not in the layout; RefreshPictureInfo places it at
  // 6, 6 over the picture.
  info_ = new QLabel(this);
  info_->setObjectName(QStringLiteral("PictureInfo"));
  info_->setStyleSheet(QStringLiteral(
      "background: rgba(255,255,255,200); color: black; padding: 2px; border: 1px solid gray;"));
  info_->hide();
}

bool FileViewer::Open(const QString& path) {
  // Resetting first means a failed read leaves the viewer closed rather than showing the previous
  // file.
  Close();
  // Read through the core with the path's exact bytes: QFile cannot open a
  // name that is not UTF-8, and would open another file of a similar name.
  std::string head;
  std::int64_t size = 0;
  if (ReadFileHead(PathBytes(path), kMaxPreviewBytes, head, size)) return false;
  path_ = path;
  file_size_ = size;
  head_ = QByteArray(head.data(), static_cast<qsizetype>(head.size()));
  // With auto-detection off, the previous mode is kept.
  if (auto_detect_) mode_ = DetectViewerMode(path, head_);
  Render();
  return true;
}

void FileViewer::Close() {
  path_.clear();
  head_.clear();
  image_ = QImage();
  file_size_ = 0;
  text_->clear();
  browser_->clear();
  picture_->clear();
  info_->hide();
  pages_->setCurrentWidget(text_);
}

void FileViewer::SetMode(ViewerMode mode) {
  mode_ = mode;
  if (IsOpen()) Render();
}

void FileViewer::SetFitToWindow(bool on) {
  fit_ = on;
  if (ShowsPicture()) RenderPicture();
}

int FileViewer::ScalePercent() const {
  if (image_.isNull()) return 100;
  if (!fit_) return 100;
  const QSize room = picture_area_->viewport()->size();
  // Only a picture larger than the viewport shrinks; smaller ones are never enlarged.
  if (image_.width() <= room.width() && image_.height() <= room.height()) return 100;
  const double scale =
      std::min(double(room.width()) / image_.width(), double(room.height()) / image_.height());
  // A 2000 by 1000 picture in an 800 by 600 viewport gives min(0.4, 0.6), so 40 percent; the floor
  // is 1 percent.
  return std::max(1, int(scale * 100));
}

QString FileViewer::PictureInfo() const {
  return ShowsPicture() ? PictureInfoText(image_.width(), image_.height(), ScalePercent(), file_size_)
                        : QString();
}

void FileViewer::RefreshPictureInfo() {
  if (!ShowsPicture()) {
    info_->hide();
    return;
  }
  info_->setText(PictureInfo());
  info_->adjustSize();
  info_->move(6, 6);
  info_->show();
  info_->raise();
}

void FileViewer::Render() {
  image_ = QImage();
  info_->hide();
  switch (mode_) {
    case ViewerMode::Text:
      text_->setPlainText(QString::fromUtf8(head_));
      pages_->setCurrentWidget(text_);
      break;
    case ViewerMode::Binary:
      text_->setPlainText(BinaryText(head_));
      pages_->setCurrentWidget(text_);
      break;
    case ViewerMode::Hex:
      // The dump is four times the bytes; 64 KB keeps it instant.
      text_->setPlainText(HexDump(head_.left(64 * 1024)));
      pages_->setCurrentWidget(text_);
      break;
    case ViewerMode::Unicode:
      text_->setPlainText(UnicodeText(head_));
      pages_->setCurrentWidget(text_);
      break;
    case ViewerMode::Rtf:
      browser_->setPlainText(RtfPlainText(head_));
      pages_->setCurrentWidget(browser_);
      break;
    case ViewerMode::Web:
      browser_->setHtml(QString::fromUtf8(head_));
      pages_->setCurrentWidget(browser_);
      break;
    case ViewerMode::Media: {
      std::string bytes;
      std::int64_t size = 0;
      const std::string path = PathBytes(path_);
      // head_ holds at most kMaxPreviewBytes, so the picture is read again with the larger limit;
      // a failed read leaves no bytes and so no image.
      if (ReadFileHead(path, kMaxPictureBytes, bytes, size)) bytes.clear();
      // fromRawData does not copy; bytes outlives picture, buffer and reader within this block.
      QByteArray picture = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
      QBuffer buffer(&picture);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer);
      reader.setAutoTransform(true);
      image_ = reader.read();
      // Audio files and undecodable pictures land here and show their facts as text.
      if (image_.isNull()) {
        text_->setPlainText(MediaFactsText());
        pages_->setCurrentWidget(text_);
      } else {
        RenderPicture();
        pages_->setCurrentWidget(picture_area_);
      }
      break;
    }
  }
}

QString FileViewer::MediaFactsText() const {
  const std::string path = PathBytes(path_);
  struct stat info {};
  // stat follows links; when it fails, the date part is left empty.
  const bool known = ::stat(path.c_str(), &info) == 0;
  QString text =
      QStringLiteral("%1\n%2 bytes\n%3")
          .arg(PathDisplay(LastPathComponent(path)))
          .arg(file_size_)
          .arg(known ? QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec).toString(Qt::ISODate) : QString());
  const std::vector<AudioFactLine> lines = AudioFactLines(ReadAudioFacts(path));
  if (!lines.empty()) text += QLatin1Char('\n');
  for (const AudioFactLine& line : lines) {
    // A tag may hold line breaks or other controls: shown escaped, one fact a line.
    text += QStringLiteral("\n%1: %2")
                .arg(audio_labels_[static_cast<std::size_t>(line.label)], PathDisplay(line.value));
  }
  return text;
}

void FileViewer::RenderPicture() {
  QPixmap pixmap = QPixmap::fromImage(image_);
  const int scale = ScalePercent();
  if (scale != 100)
    pixmap = pixmap.scaled(image_.size() * scale / 100, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  picture_->setPixmap(pixmap);
  RefreshPictureInfo();
}

void FileViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A new viewport size changes the fit scale, so the picture is scaled again.
  if (ShowsPicture() && fit_) RenderPicture();
}

}  // namespace orvalin::gui
