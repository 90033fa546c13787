#include "i18n/main_window_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace orvalin {
namespace {

using Target = std::tuple<std::string_view, TextSlot, int>;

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
  TextIdsByTarget();
}

TEST(MainWindowTextsTest, MapsControlsToTheirTexts) {
  const std::map<Target, TextId> ids = TextIdsByTarget();
  const std::pair<Target, TextId> cases[] = {
      {{"mmFile", TextSlot::kCaption, 0}, TextId::kFile},
      {{"btnStartSearch", TextSlot::kCaption, 0}, TextId::kSearchDuplicatesNow},
      {{"cbCommentOGG", TextSlot::kCaption, 0}, TextId::kMatchComment},
      {{"pmmPropertiesFiles2", TextSlot::kCaption, 0}, TextId::kProperties},
      {{"ac_UnMarkAllSF", TextSlot::kCaption, 0}, TextId::kUnmarkAllFiles},
      {{"mmReopenRroject", TextSlot::kCaption, 0}, TextId::kReopenProject},
      {{"edFileMask", TextSlot::kPresetsButton, 0}, TextId::kPresets},
      {{"cbDateFilterFileAccess", TextSlot::kItem, 3}, TextId::kAccessOpened},
      {{"cbDateFilterKind", TextSlot::kItem, 0}, TextId::kDateBetween},
      {{"cbFilterOnSize", TextSlot::kItem, 1}, TextId::kSizeAtLeast},
      {{"vstFilesSearched", TextSlot::kColumnHeader, 0}, TextId::kNumberHeader},
      {{"vstFilesSearched", TextSlot::kColumnHeader, 22}, TextId::kCommentOggHeader},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 0}, TextId::kNumberHeader},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 1}, TextId::kDuplicateFilesHeader},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 6}, TextId::kHashHeader},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 7}, TextId::kStatusHeader},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 8}, TextId::kArtistMp3v1Header},
      {{"vstFilesDuplicates", TextSlot::kColumnHeader, 23}, TextId::kCommentOggHeader},
      {{"vstFiles", TextSlot::kColumnHeader, 1}, TextId::kFilesHeader},
      {{"vstFiles", TextSlot::kColumnHeader, 2}, TextId::kSizeHeader},
      {{"vstFiles", TextSlot::kColumnHeader, 22}, TextId::kCommentOggHeader},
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
  const std::map<Target, TextId> ids = TextIdsByTarget();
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
