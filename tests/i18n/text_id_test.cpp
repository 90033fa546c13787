#include "i18n/text_id.h"

#include <gtest/gtest.h>

#include <set>

#include "i18n/english_texts.h"
#include "i18n/language_table.h"

namespace orvalin {
namespace {

// Names and built-in texts are two lists kept by hand: every name must reach a
// text, no two names may share a number, and no text may stay unnamed.
TEST(TextIdTest, NamesEveryEnglishTextOnce) {
  std::set<int> english;
  for (const EnglishText& text : EnglishTexts()) english.insert(text.id);
  std::set<int> named;
  for (TextId id : NamedTextIds()) {
    EXPECT_TRUE(english.contains(TextNumber(id))) << "no English text for " << TextNumber(id);
    EXPECT_TRUE(named.insert(TextNumber(id)).second) << "named twice: " << TextNumber(id);
  }
  for (int id : english) EXPECT_TRUE(named.contains(id)) << "no name for " << id;
}

// A name that points at the neighbouring line would pass the test above.
TEST(TextIdTest, NamesMatchTheirEnglishTexts) {
  const LanguageTable english;
  const std::pair<TextId, const char*> cases[] = {
      {TextId::kFile, "File"},
      {TextId::kDeleteFiles, "Delete Files"},
      {TextId::kBytesUnit, "bytes"},
      {TextId::kSizeHeader, "Size"},
      {TextId::kCommentOggHeader, "Comment OGG"},
      {TextId::kFilesScanned, "Files scanned: %0:d"},
      {TextId::kCaseNameAndExtensionUpper, "Change filename & extension to UPPERCASE"},
      {TextId::kStepCompareFiles, "Compare files for duplicates"},
      {TextId::kStatusLinked, "Linked"},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(english.LookupText(id), text) << TextNumber(id);
}

}  // namespace
}  // namespace orvalin
