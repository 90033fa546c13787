// The preview of an audio file: its tags and stream facts, read by our own
// readers, under the labels of the language table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>

#include "file_viewer.h"
#include "gui_test_support.h"
#include "i18n/language_table.h"
#include "preview_panel.h"
#include "tags/tag_fixtures.h"

namespace orvalin::gui {
namespace {

using namespace orvalin::testing;

// Builds an Ogg, a WMA and an MP3 file from the fixture builders, plus a text file named like an
// MP3. It loads each into a shown PreviewPanel and checks the lines of the viewer text.
TEST(AudioPreviewTest, ShowsTagsAndStreamFactsOfEachFormat) {
  ScopedDataHome home;
  // 441000 at 22050 Hz comes to 20 seconds, the expected "Duration: 0:20". The 1 gives "Channels:
  // 1".
  const std::string ogg = home.Dir().WriteFile(
      "tune.ogg", OggFile({"TITLE=Tune", "ARTIST=Choir\nLine", "ALBUM=Live"}, 441000, 1, 22050));
  const std::string wma = home.Dir().WriteFile(
      "piece.wma",
      AsfFile({AsfFileProperties(128000, 1'935'000'000, 3000), AsfStreamProperties(2, 48000, 16000),
               AsfContentDescription(u"Piece", u"Player", u"")}));
  const std::string mp3 = home.Dir().WriteFile(
      "song.mp3", Id3v2Tag(3, Id3v2Frame(3, "TIT2", TextData("Song"))) + CbrAudio(16000 * 65));
  const std::string fake = home.Dir().WriteFile("fake.mp3", "no audio here");

  PreviewPanel panel;
  panel.ApplyLanguage(LanguageTable());
  panel.resize(500, 300);
  panel.show();
  // Loads one path, requires media mode, and returns the text of the viewer's plain-text child.
  const auto shown = [&](const std::string& path) {
    EXPECT_TRUE(panel.Load(QString::fromStdString(path))) << path;
    EXPECT_EQ(panel.Viewer()->Mode(), ViewerMode::Media);
    return panel.Viewer()->findChild<QPlainTextEdit*>()->toPlainText();
  };

  QString text = shown(ogg);
  // The newline inside the artist tag is expected as the two characters "\n", so the value stays
  // on one line.
  for (const char* line : {"Format: Ogg Vorbis", "Title: Tune", "Artist: Choir\\nLine", "Album: Live",
                           "Duration: 0:20", "Sample rate: 22050 Hz", "Channels: 1"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
  }
  text = shown(wma);
  for (const char* line : {"Format: WMA", "Title: Piece", "Artist: Player", "Duration: 3:11",
                           "Bit rate: 128 kbit/s", "Sample rate: 48000 Hz", "Channels: 2"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
  }
  text = shown(mp3);
  for (const char* line : {"Format: MP3", "Title: Song", "Duration: 1:05", "Bit rate: 128 kbit/s",
                           "Sample rate: 44100 Hz", "Channels: 2"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
  }
  // A name that promises audio over other bytes: the file facts only.
  text = shown(fake);
  // "no audio here" is 13 bytes. Only the name and size lines appear, with no "Format:" line.
  EXPECT_TRUE(text.startsWith(QStringLiteral("fake.mp3\n13 bytes")));
  EXPECT_FALSE(text.contains(QStringLiteral("Format:")));
}

}  // namespace
}  // namespace orvalin::gui
