/*
 * Checks the built-in English texts and a LanguageTable's lookups. A default table holds the
 * English texts, Assign replaces them with id=text lines, Clear empties the table and Reset brings
 * English back.
 */
#include "i18n/language_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "i18n/english_texts.h"

namespace orvalin {
namespace {

TEST(EnglishTextsTest, HoldsTwoHundredFortyTextsInAscendingIdOrder) {
  const auto texts = EnglishTexts();
  // 241 texts up to id 247; newer texts take ids above it, after gaps.
  const auto original =
      std::count_if(texts.begin(), texts.end(), [](const EnglishText& t) { return t.id <= 247; });
  ASSERT_EQ(original, 241);
  EXPECT_EQ(texts.front().id, 0);
  // Strictly ascending ids also rule out a repeated id.
  for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_LT(texts[i - 1].id, texts[i].id);
  const std::set<int> unused = {169, 208, 210, 211, 212, 213, 221};
  for (const EnglishText& text : texts) EXPECT_FALSE(unused.contains(text.id)) << text.id;
}

TEST(LanguageTableTest, StartsWithTheEnglishTexts) {
  const LanguageTable table;
  const std::pair<int, const char*> cases[] = {
      {0, "File"},
      {27, "Search file duplicates now!"},
      {61, "bytes"},
      {145, "Close"},
      {154, "Searching a duplicate files in folders:"},
      {155, "Stop"},
      {159, "Total %d files was found. [ %d ] files ( %d KB) marked"},
      {163, "Folders scanned: %0:d"},
      {203, "# - One digit of the sequential number, * - Original filename"},
      {230, "Confirm"},
      {246, "Reopen project"},
  };
  // Texts are kept exactly as written, placeholders and wording alike.
  for (const auto& [id, text] : cases) EXPECT_EQ(table.LookupText(id), text) << id;
}

TEST(LanguageTableTest, UnknownIdsGiveTheEmptyText) {
  const LanguageTable table;
  // -1, the unused 169 and ids never listed give the same empty text as an id whose text is empty.
  for (int id : {-1, 169, 248, 100000}) EXPECT_EQ(table.LookupText(id), "") << id;
  EXPECT_EQ(table.LookupText(""), "");
  EXPECT_EQ(table.LookupText("007"), "");  // ids are compared as text
}

TEST(LanguageTableTest, TextIsEverythingAfterTheFirstEquals) {
  LanguageTable table;
  // Each line splits at its first '=': "5=a=b" gives key 5 with text "a=b", "6=" gives an empty
  // text, and "7" gives no key.
  table.Assign({"5=a=b", "6=", "7"});
  EXPECT_EQ(table.LookupText(5), "a=b");
  EXPECT_EQ(table.LookupText(6), "");
  EXPECT_EQ(table.LookupText(7), "");  // a line without "=" names no id
  EXPECT_EQ(table.LookupText("7"), "");
}

TEST(LanguageTableTest, FirstLineOfAnIdWins) {
  LanguageTable table;
  // The later 7 and aB lines are ignored, and both lookups reach the Ab line, so keys match
  // without regard to case.
  table.Assign({"7=first", "8=x", "7=second", "Ab=upper", "aB=lower"});
  EXPECT_EQ(table.LookupText(7), "first");
  EXPECT_EQ(table.LookupText("ab"), "upper");
  EXPECT_EQ(table.LookupText("AB"), "upper");
}

TEST(LanguageTableTest, KeepsNonAsciiTextsAsUtf8) {
  LanguageTable table;
  table.Assign({"0=Файл", "1=Ärger"});
  EXPECT_EQ(table.LookupText(0), "Файл");
  EXPECT_EQ(table.LookupText(1), "Ärger");
}

TEST(LanguageTableTest, ClearAndResetSwitchBetweenNothingAndEnglish) {
  LanguageTable table;
  // Assign drops the English texts, which is why 231 has no text afterwards.
  table.Assign({"230=Bestätigen"});
  EXPECT_EQ(table.LookupText(230), "Bestätigen");
  EXPECT_EQ(table.LookupText(231), "");
  table.Clear();
  EXPECT_EQ(table.LookupText(230), "");
  table.Reset();
  EXPECT_EQ(table.LookupText(230), "Confirm");
  EXPECT_EQ(table.Lines(), EnglishLines());
  EXPECT_EQ(table.Lines().front(), "0=File");
}

}  // namespace
}  // namespace orvalin
