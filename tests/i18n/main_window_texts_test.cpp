#include "i18n/main_window_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace orvalin {
namespace {

using Target = std::tuple<std::string_view, TextSlot, int>;

std::map<Target, int> TextIdsByTarget() {
  std::map<Target, int> ids;
  for (const ControlText& entry : MainWindowTexts()) {
    const bool added = ids.emplace(Target{entry.control, entry.slot, entry.index}, entry.text_id).second;
    EXPECT_TRUE(added) << "listed twice: " << entry.control << " " << entry.index;
  }
  return ids;
}

TEST(MainWindowTextsTest, EveryTargetIsListedOnceWithABuiltInText) {
  const LanguageTable english;
  for (const ControlText& entry : MainWindowTexts()) {
    EXPECT_FALSE(english.LookupText(entry.text_id).empty()) << entry.control << " -> " << entry.text_id;
  }
  TextIdsByTarget();
}

TEST(MainWindowTextsTest, MapsControlsToTheirTexts) {
  const std::map<Target, int> ids = TextIdsByTarget();
  const std::pair<Target, int> cases[] = {
      {{"mmFile", TextSlot::kCaption, 0}, 0},
      {{"btnStartSearch", TextSlot::kCaption, 0}, 27},
      {{"cbCommentOGG", TextSlot::kCaption, 0}, 35},
      {{"pmmPropertiesFiles2", TextSlot::kCaption, 0}, 24},
      {{"ac_UnMarkAllSF", TextSlot::kCaption, 0}, 83},
      {{"mmReopenRroject", TextSlot::kCaption, 0}, 246},
      {{"edFileMask", TextSlot::kPresetsButton, 0}, 38},
      {{"cbDateFilterFileAccess", TextSlot::kItem, 3}, 51},
      {{"cbDateFilterKind", TextSlot::kItem, 0}, 52},
      {{"cbFilterOnSize", TextSlot::kItem, 1}, 60},
      {{"vstFilesSearched", TextSlot::kColumnHeader, 0}, 100},
      {{"vstFilesSearched", TextSlot::kColumnHeader, 22}, 122},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 0}, 100},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 1}, 123},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 6}, 106},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 7}, 124},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 8}, 107},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 23}, 122},
      {{"vstFiles", TextSlot::kColumnHeader, 1}, 223},
      {{"vstFiles", TextSlot::kColumnHeader, 2}, 102},
      {{"vstFiles", TextSlot::kColumnHeader, 22}, 122},
  };
  for (const auto& [target, id] : cases) {
    const auto found = ids.find(target);
    ASSERT_NE(found, ids.end()) << std::get<0>(target) << " " << std::get<2>(target);
    EXPECT_EQ(found->second, id) << std::get<0>(target) << " " << std::get<2>(target);
  }
  EXPECT_FALSE(ids.contains(Target{"vstFilesDuplicates", TextSlot::kColumnHeader, 24}));
  EXPECT_FALSE(ids.contains(Target{"vstFiles", TextSlot::kColumnHeader, 23}));
}

TEST(MainWindowTextsTest, ValuesComeFromTheCurrentTable) {
  LanguageTable table;
  table.Assign({"27=Go finds duplicates now!", "61=octets"});
  const std::map<Target, int> ids = TextIdsByTarget();
  const auto value_of = [&](std::string_view control, TextSlot slot) {
    return ControlTextValue(table, {control, slot, 0, ids.at(Target{control, slot, 0})});
  };
  EXPECT_EQ(value_of("btnStartSearch", TextSlot::kCaption), "Go finds duplicates now!");
  EXPECT_EQ(value_of("edFileSize", TextSlot::kUnitSuffix), " octets");
  EXPECT_EQ(value_of("mmFile", TextSlot::kCaption), "");  // not in this translation
}

TEST(MainWindowTextsTest, ResetsTheThreeFilterComboBoxes) {
  const auto boxes = ComboBoxesResetByLanguage();
  EXPECT_EQ(std::set<std::string_view>(boxes.begin(), boxes.end()),
            (std::set<std::string_view>{"cbDateFilterFileAccess", "cbDateFilterKind", "cbFilterOnSize"}));
}

}  // namespace
}  // namespace orvalin
