/*
 * Checks the table that maps each main window control, text slot and index to a text id. Every
 * target must be listed once and have a non-empty English text. Column headers must follow the
 * result lists' columns, and combo box items are numbered from 0. ControlTextValue must read from
 * whatever table it is given.
 */
#include "i18n/main_window_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "results/result_columns.h"

namespace orvalin {
namespace {

using Target = std::tuple<std::string_view, TextSlot, int>;

// A repeated target fails the test, and the map keeps the first id listed for it.
std::map<Target, TextId> TextIdsByTarget() {
  std::map<Target, TextId> ids;
  for (const ControlText& entry : MainWindowTexts()) {
    const bool added = ids.emplace(Target{entry.control, entry.slot, entry.index}, entry.text_id).second;
    EXPECT_TRUE(added) << "listed twice: " << entry.control << " " << entry.index;
  }
  return ids;
}

TEST(MainWindowTextsTest, EveryTargetIsListedOnceWithABuiltInText) {
  const LanguageTable english;
  for (const ControlText& entry : MainWindowTexts()) {
    EXPECT_FALSE(english.LookupText(entry.text_id).empty())
        << entry.control << " -> " << TextNumber(entry.text_id);
  }
  // Called only for the duplicate check it makes.
  TextIdsByTarget();
}

// The list headers are those of the result lists' columns, column for column
// and no further; each combo box lists its items 0, 1, ... with texts of their
// own, and exactly those boxes select their first item again.
TEST(MainWindowTextsTest, MapsControlsToTheirTexts) {
  const std::map<Target, TextId> ids = TextIdsByTarget();
  const std::pair<std::string_view, ResultListKind> lists[] = {
      {"vstFilesSearched", ResultListKind::kSearched},
      {"vstFilesDuplicates", ResultListKind::kDuplicates},
      {"vstFiles", ResultListKind::kNamed}};
  std::size_t headers = 0;
  for (const auto& [control, kind] : lists) {
    const auto columns = ResultColumns(kind);
    for (std::size_t column = 0; column < columns.size(); ++column) {
      const auto found = ids.find(Target{control, TextSlot::kColumnHeader, static_cast<int>(column)});
      ASSERT_NE(found, ids.end()) << control << " " << column;
      EXPECT_EQ(found->second, columns[column].header_text_id) << control << " " << column;
    }
    headers += columns.size();
  }
  std::map<std::string_view, std::set<TextId>> items;
  for (const ControlText& entry : MainWindowTexts()) {
    // Every header entry counts down. The finds above prove each column is listed, so reaching
    // zero means no header lies beyond them.
    if (entry.slot == TextSlot::kColumnHeader) --headers;
    if (entry.slot != TextSlot::kItem) continue;
    // An item's index must equal the number of distinct texts its box has so far: 0, 1, 2 in
    // listing order.
    EXPECT_EQ(entry.index, static_cast<int>(items[entry.control].size())) << entry.control;
    EXPECT_TRUE(items[entry.control].insert(entry.text_id).second) << entry.control << " " << entry.index;
  }
  EXPECT_EQ(headers, 0u) << "headers beyond the lists' columns";
  std::set<std::string_view> boxes;
  for (const auto& [control, texts] : items) boxes.insert(control);
  const auto reset = ComboBoxesResetByLanguage();
  // The boxes that have items must be exactly the boxes reset on a language change.
  EXPECT_EQ(std::set<std::string_view>(reset.begin(), reset.end()), boxes);
}

TEST(MainWindowTextsTest, ValuesComeFromTheCurrentTable) {
  LanguageTable table;
  table.Assign({"27=Go finds duplicates now!", "61=octets"});
  const std::map<Target, TextId> ids = TextIdsByTarget();
  const auto value_of = [&](std::string_view control, TextSlot slot) {
    // at() throws if the control has no entry for this slot at index 0.
    return ControlTextValue(table, {control, slot, 0, ids.at(Target{control, slot, 0})});
  };
  EXPECT_EQ(value_of("btnStartSearch", TextSlot::kCaption), "Go finds duplicates now!");
  // The unit suffix puts a space before the text, so 61=octets gives " octets".
  EXPECT_EQ(value_of("edFileSize", TextSlot::kUnitSuffix), " octets");
  // Assign replaced the English texts, so a control whose id this table lacks gets an empty value.
  EXPECT_EQ(value_of("mmFile", TextSlot::kCaption), "");  // not in this translation
}

TEST(MainWindowTextsTest, ResetsTheThreeFilterComboBoxes) {
  const auto boxes = ComboBoxesResetByLanguage();
  EXPECT_EQ(std::set<std::string_view>(boxes.begin(), boxes.end()),
            (std::set<std::string_view>{"cbDateFilterFileAccess", "cbDateFilterKind", "cbFilterOnSize"}));
}

}  // namespace
}  // namespace orvalin
