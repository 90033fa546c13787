/*
 * Checks that a project survives a save and load through SaveProjectFile and LoadProjectFile, and
 * checks what the loader does with partial, damaged or foreign content. ChangedSettings moves
 * every stored setting away from its default, so a field that one direction drops fails by name in
 * ExpectSameSettings. Some tests open the written file with TDataFile to check the raw record
 * list, or to write or delete single records before loading. The last test checks which settings
 * ResetProject returns to new-project values and which it keeps.
 */
#include "storage/project_file.h"

#include <gtest/gtest.h>

#include <cmath>

#include "storage/data_file.h"
#include "storage/project_settings.h"
#include "storage/tree_stream.h"
#include "support/temp_dir.h"
#include "tags/media_tags.h"

namespace orvalin {
namespace {

using testing::TempDir;

// Every setting away from its default.
ProjectSettings ChangedSettings() {
  ProjectSettings s;
  s.included_folders = {"/home/u/Music", "/mnt/\xC3\xA9t\xC3\xA9"};
  s.excluded_folders = {"/usr"};
  s.protected_folders = {"/mnt/reference"};
  s.browse_dialog_folder = "/home/u";
  s.last_path = "/mnt/backup";
  s.path_history = {"/mnt/backup", "/tmp"};
  s.folders_tab_active = false;
  s.explorer_tab_active = true;
  s.explorer_path = "/srv";
  s.process_subfolders = false;
  s.match_by_name = false;
  s.match_by_size = false;
  s.match_by_contents = true;
  // Both indexes differ from the loader's defaults of 1 and 5, so the missing-records test can
  // tell a default from a leftover.
  s.content_algorithm_index = 11;
  s.content_limit_index = 0;
  s.size_limit = 123456;
  s.date1 = 45000.5;
  s.date2 = 45100.25;
  s.mask_text = "*.mp3;*.ogg";
  s.hash_name = "SHA1";
  s.date_access_kind_index = 2;
  s.date_filter_kind_index = 3;
  s.size_relation_index = 1;
  // Every tag choice is on, which differs from the all-false value that ResetProject gives.
  s.tag_choices.fill(true);
  s.match_all_criteria = true;
  s.search_only_for_files = true;
  s.preview_panel_height = 200;
  s.searched_panel_height = 210;
  s.tab_pane_width = 333;
  s.excluded_panel_height = 99;
  // Each of the three column layouts gets widths 10, 11, 12 and so on, positions in reverse index
  // order, and visibility on for even indexes only.
  for (ColumnLayout* layout : {&s.searched_columns, &s.duplicates_columns, &s.named_columns}) {
    for (std::size_t i = 0; i < layout->widths.size(); ++i) {
      layout->widths[i] = 10 + static_cast<int>(i);
      // With the 24 duplicates columns this gives position 23 for index 0 and position 2 for index
      // 21. The missing-records test relies on that value.
      layout->positions[i] = static_cast<int>(layout->widths.size() - 1 - i);
      layout->visible[i] = i % 2 == 0;
    }
  }
  return s;
}

// Compares the settings one field at a time with EXPECT_EQ, so a failure names the field instead
// of reporting one unequal struct.
void ExpectSameSettings(const ProjectSettings& a, const ProjectSettings& b) {
  EXPECT_EQ(a.included_folders, b.included_folders);
  EXPECT_EQ(a.excluded_folders, b.excluded_folders);
  EXPECT_EQ(a.protected_folders, b.protected_folders);
  EXPECT_EQ(a.browse_dialog_folder, b.browse_dialog_folder);
  EXPECT_EQ(a.last_path, b.last_path);
  EXPECT_EQ(a.path_history, b.path_history);
  EXPECT_EQ(a.folders_tab_active, b.folders_tab_active);
  EXPECT_EQ(a.explorer_tab_active, b.explorer_tab_active);
  EXPECT_EQ(a.explorer_path, b.explorer_path);
  EXPECT_EQ(a.process_subfolders, b.process_subfolders);
  EXPECT_EQ(a.match_by_name, b.match_by_name);
  EXPECT_EQ(a.match_by_size, b.match_by_size);
  EXPECT_EQ(a.match_by_contents, b.match_by_contents);
  EXPECT_EQ(a.content_algorithm_index, b.content_algorithm_index);
  EXPECT_EQ(a.content_limit_index, b.content_limit_index);
  EXPECT_EQ(a.size_limit, b.size_limit);
  // The dates are compared as exact doubles, so the file format must keep every bit of them.
  EXPECT_EQ(a.date1, b.date1);
  EXPECT_EQ(a.date2, b.date2);
  EXPECT_EQ(a.mask_text, b.mask_text);
  EXPECT_EQ(a.hash_name, b.hash_name);
  EXPECT_EQ(a.date_access_kind_index, b.date_access_kind_index);
  EXPECT_EQ(a.date_filter_kind_index, b.date_filter_kind_index);
  EXPECT_EQ(a.size_relation_index, b.size_relation_index);
  EXPECT_EQ(a.tag_choices, b.tag_choices);
  EXPECT_EQ(a.match_all_criteria, b.match_all_criteria);
  EXPECT_EQ(a.search_only_for_files, b.search_only_for_files);
  EXPECT_EQ(a.preview_panel_height, b.preview_panel_height);
  EXPECT_EQ(a.searched_panel_height, b.searched_panel_height);
  EXPECT_EQ(a.tab_pane_width, b.tab_pane_width);
  EXPECT_EQ(a.excluded_panel_height, b.excluded_panel_height);
  EXPECT_EQ(a.searched_columns.widths, b.searched_columns.widths);
  EXPECT_EQ(a.searched_columns.positions, b.searched_columns.positions);
  EXPECT_EQ(a.searched_columns.visible, b.searched_columns.visible);
  EXPECT_EQ(a.duplicates_columns.widths, b.duplicates_columns.widths);
  EXPECT_EQ(a.duplicates_columns.positions, b.duplicates_columns.positions);
  EXPECT_EQ(a.duplicates_columns.visible, b.duplicates_columns.visible);
  EXPECT_EQ(a.named_columns.widths, b.named_columns.widths);
  EXPECT_EQ(a.named_columns.positions, b.named_columns.positions);
}

class ProjectFileTest : public ::testing::Test {
 protected:
  // Builds two searched rows from one record that differ only in number and mark. It also builds
  // two duplicate rows with group numbers 1 and 0, where the second row is marked and deleted.
  Project SmallProject() {
    Project p;
    p.settings = ChangedSettings();
    SearchFileRow file;
    file.Data.Number = 17;
    file.Data.FullPath = "/data/big.iso";
    // The size is above 32 bits, so it checks that the file keeps 64-bit sizes.
    file.Data.Size = 6'000'000'000;
    file.Data.InGroup = true;
    file.Marked = true;
    p.searched = {file, file};
    p.searched[1].Data.Number = 18;
    p.searched[1].Marked = false;
    // The bool in each pair sets Marked, so only the second duplicate row is marked.
    p.duplicates = {{MakeDuplicateRow(file.Data, 1), false}, {MakeDuplicateRow(file.Data, 0), true}};
    p.duplicates[1].Data.Deleted = true;
    return p;
  }

  TempDir dir_;
  // The path is built from dir_ in its initializer, so dir_ has to stay declared above path_.
  std::string path_ = dir_.Join("test.orvproj");
};

TEST_F(ProjectFileTest, WholeProjectRoundTrips) {
  Project saved = SmallProject();
  const std::string a = dir_.WriteFile("a.txt", "a");
  const std::string b = dir_.WriteFile("b.txt", "bb");
  // The middle named row points at a file that is never created. Only that row is unmarked, so
  // both surviving rows should load as marked.
  saved.named = {{{}, true}, {{}, false}, {{}, true}};
  saved.named[0].Data.FullPath = a;
  saved.named[1].Data.FullPath = dir_.Join("vanished.txt");
  saved.named[2].Data.FullPath = b;
  // Only the first duplicate row is linked, which checks that the linked flag is stored per row
  // and not per list.
  saved.duplicates[0].Data.Linked = true;
  SaveProjectFile(path_, saved);

  Project loaded;
  LoadProjectFile(path_, loaded);
  ExpectSameSettings(loaded.settings, saved.settings);
  ASSERT_EQ(loaded.searched.size(), 2u);
  EXPECT_EQ(loaded.searched[0].Data.Number, 17);  // stored numbers stay
  EXPECT_EQ(loaded.searched[1].Data.Number, 18);
  EXPECT_EQ(loaded.searched[0].Data.Size, 6'000'000'000);
  EXPECT_TRUE(loaded.searched[0].Marked);
  EXPECT_FALSE(loaded.searched[1].Marked);
  ASSERT_EQ(loaded.duplicates.size(), 2u);
  EXPECT_EQ(loaded.duplicates[0].Data.GroupNumber, 1);
  EXPECT_EQ(loaded.duplicates[1].Data.GroupNumber, 0);
  EXPECT_TRUE(loaded.duplicates[1].Marked);
  EXPECT_TRUE(loaded.duplicates[1].Data.Deleted);
  EXPECT_TRUE(loaded.duplicates[0].Data.Linked);
  EXPECT_FALSE(loaded.duplicates[1].Data.Linked);
  EXPECT_FALSE(loaded.searched[0].Data.Linked);
  // Named rows are checked against the disk on load, unlike the searched and duplicate rows.
  ASSERT_EQ(loaded.named.size(), 2u);  // the vanished file is dropped ...
  EXPECT_EQ(loaded.named[0].Data.FullPath, a);
  EXPECT_EQ(loaded.named[1].Data.FullPath, b);
  EXPECT_EQ(loaded.named[1].Data.Number, 2);  // ... and the rest renumbered
  // The saved row never set a size, so the 2 comes from the two-byte file b.txt on disk.
  EXPECT_EQ(loaded.named[1].Data.Size, 2);
  EXPECT_TRUE(loaded.named[0].Marked);
  EXPECT_TRUE(loaded.named[1].Marked);
}

TEST_F(ProjectFileTest, RecordsAreWrittenInTableOrder) {
  SaveProjectFile(path_, Project{});
  TDataFile file(path_);
  std::vector<std::string> keys;
  for (const auto& record : file.ListRecords())
    keys.push_back(record.header.section + "/" + record.header.key);
  // An empty project still writes all 238 records: 234 in table order plus the 4 newer records at
  // the end.
  ASSERT_EQ(keys.size(), 238u);
  const std::vector<std::string> head{"vstData1/vstFilesSearched",
                                      "vstData2/vstFilesDuplicates",
                                      "fMain/SL_Files",
                                      "fMain/SL_FilesCh",
                                      "fPaths/Path",
                                      "fPaths/Paths",
                                      "fMain/InFolders"};
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 7), head);
  // Records 30 to 45 hold the sixteen tag choices.
  EXPECT_EQ(keys[29], "fMain/VEC1");
  EXPECT_EQ(keys[30], "fMain/cbArtistMP3_1");
  EXPECT_EQ(keys[45], "fMain/cbCommentOGG");
  EXPECT_EQ(keys[46], "fMain/cbSearchOnlyForFiles");
  EXPECT_EQ(keys[47], "fMain/vstFilesSearchedW0");
  // The searched layout has 23 columns, at 47 to 69 for widths, 70 to 92 for positions and 93 to
  // 115 for visibility. The duplicates layout has 24 columns, at 116 to 187. The named layout has
  // 23 widths and 23 positions, ending at 233, and no visibility records.
  EXPECT_EQ(keys[70], "fMain/vstFilesSearchedPos0");
  EXPECT_EQ(keys[93], "fMain/vstFilesSearchedVis0");
  EXPECT_EQ(keys[116], "fMain/vstFilesDuplicatesW0");
  EXPECT_EQ(keys[140], "fMain/vstFilesDuplicatesPos0");
  EXPECT_EQ(keys[163], "fMain/vstFilesDuplicatesPos23");
  EXPECT_EQ(keys[164], "fMain/vstFilesDuplicatesVis0");
  EXPECT_EQ(keys[188], "fMain/vstFilesW0");
  EXPECT_EQ(keys[211], "fMain/vstFilesPos0");
  EXPECT_EQ(keys[233], "fMain/vstFilesPos22");
  // Newer records come last, where older readers never look.
  EXPECT_EQ(keys[234], "fMain/ProtectedFolders");
  EXPECT_EQ(keys[235], "fMain/cbMatchAllCriteria");
  EXPECT_EQ(keys[236], "fMain/LinkedSearchedRows");
  EXPECT_EQ(keys[237], "fMain/LinkedDuplicateRows");
}

TEST_F(ProjectFileTest, MissingRecordsTakeTheirDefaults) {
  {
    TDataFile file(path_);
    // The file holds only the two list streams, the same 16 bytes each, and no settings records at
    // all.
    file.WriteStream(kSearchedSection, kSearchedKey,
                     std::string_view("\x45\x20\x56\0\x54\0\2\0\x20\0\x46\x20\0\0\0\0", 16));
    file.WriteStream(kDuplicatesSection, kDuplicatesKey,
                     std::string_view("\x45\x20\x56\0\x54\0\2\0\x20\0\x46\x20\0\0\0\0", 16));
  }
  Project project;
  // The settings start away from their defaults, so every expectation below proves the loader
  // wrote the default instead of leaving the old value.
  project.settings = ChangedSettings();
  project.settings.use_date_filter = true;  // not kept in project files
  // Dates are in days, so a default date of now must be at or after this moment. The 1.0 / 24
  // bound below allows one hour.
  const double before = NowLocal();
  LoadProjectFile(path_, project);
  const ProjectSettings& s = project.settings;
  const ProjectSettings defaults;
  EXPECT_EQ(s.last_path, "");  // no destination yet: the window starts at home
  EXPECT_TRUE(s.path_history.empty());
  EXPECT_TRUE(s.included_folders.empty());
  EXPECT_TRUE(s.protected_folders.empty());
  EXPECT_TRUE(s.folders_tab_active);
  EXPECT_FALSE(s.explorer_tab_active);
  EXPECT_TRUE(s.process_subfolders);
  EXPECT_TRUE(s.match_by_name);
  EXPECT_TRUE(s.match_by_size);
  EXPECT_FALSE(s.match_by_contents);
  EXPECT_EQ(s.content_algorithm_index, 1);
  EXPECT_EQ(s.content_limit_index, 5);
  EXPECT_EQ(s.size_limit, 0);
  EXPECT_GE(s.date1, before);
  EXPECT_LT(s.date2 - before, 1.0 / 24);
  EXPECT_EQ(s.mask_text, "*.*");
  EXPECT_EQ(s.tag_choices, defaults.tag_choices);
  EXPECT_FALSE(s.match_all_criteria);  // files of older writers keep the any-one rule
  EXPECT_FALSE(s.search_only_for_files);
  EXPECT_EQ(s.tab_pane_width, 280);
  EXPECT_EQ(s.excluded_panel_height, 150);
  EXPECT_EQ(s.duplicates_columns.widths, DefaultDuplicatesColumns().widths);
  EXPECT_EQ(s.searched_columns.positions, DefaultSearchedColumns().positions);
  // Index 20 is reset to its default of 20, while index 21 keeps 2, the reversed value from
  // ChangedSettings (24 - 1 - 21).
  EXPECT_EQ(s.duplicates_columns.positions[20], 20);
  EXPECT_EQ(s.duplicates_columns.positions[21], 2);  // no record in older files: stays as it was
  // The loader leaves this setting alone, so it keeps the true set above.
  EXPECT_TRUE(s.use_date_filter);
}

TEST_F(ProjectFileTest, PanelSizesBelowTheirFloorsGetTheirDefaults) {
  struct Case {
    int width, height, want_width, want_height;
  };
  // The floors are a width of 100 and a height of 50. A value of 99 or 49 falls back to 280 or
  // 150, the floor values themselves are kept, and negative or zero values fall back.
  for (const Case& c : {Case{99, 49, 280, 150}, Case{100, 50, 100, 50}, Case{-5, 0, 280, 150}}) {
    Project saved;
    saved.settings.tab_pane_width = c.width;
    saved.settings.excluded_panel_height = c.height;
    SaveProjectFile(path_, saved);
    Project loaded;
    LoadProjectFile(path_, loaded);
    EXPECT_EQ(loaded.settings.tab_pane_width, c.want_width) << c.width;
    EXPECT_EQ(loaded.settings.excluded_panel_height, c.want_height) << c.height;
  }
}

TEST_F(ProjectFileTest, OnlyTheMarkLineOneMarksANamedFile) {
  const std::string a = dir_.WriteFile("a", "");
  SaveProjectFile(path_, Project{});
  {
    TDataFile file(path_);
    // The same path is written four times, and all four rows load, so named rows are not
    // deduplicated.
    file.WriteStrings("fMain", "SL_Files", {a, a, a, a});
    // There are only three mark lines for four files. Only the line "1" marks a file, so "true"
    // and "0" both leave theirs unmarked.
    file.WriteStrings("fMain", "SL_FilesCh", {"1", "true", "0"});
  }
  Project loaded;
  LoadProjectFile(path_, loaded);
  ASSERT_EQ(loaded.named.size(), 4u);
  EXPECT_TRUE(loaded.named[0].Marked);
  EXPECT_FALSE(loaded.named[1].Marked);
  EXPECT_FALSE(loaded.named[2].Marked);
  EXPECT_FALSE(loaded.named[3].Marked);  // no mark line
  // The row numbers count every loaded row, 1 to 4.
  EXPECT_EQ(loaded.named[3].Data.Number, 4);
}

TEST_F(ProjectFileTest, DamagedFilesLeaveTheProjectAsItWas) {
  SaveProjectFile(path_, SmallProject());
  const std::string good = testing::ReadFileBytes(path_);
  struct Case {
    std::string bytes;
    std::string error;
  };
  std::string cut_stream;
  {
    // Cuts three bytes off the searched stream and snapshots the file. It then deletes the
    // duplicates record, so no_duplicates also carries the cut searched stream.
    TDataFile file(path_);
    std::string stream;
    file.ReadStream(kSearchedSection, kSearchedKey, stream);
    file.WriteStream(kSearchedSection, kSearchedKey, std::string_view(stream).substr(0, stream.size() - 3));
    cut_stream = testing::ReadFileBytes(path_);
    file.DeleteRecord(kDuplicatesSection, kDuplicatesKey);
  }
  const std::string no_duplicates = testing::ReadFileBytes(path_);
  const Case cases[] = {
      {"\x13" + good.substr(1), "Invalid file format."},
      {cut_stream, "Unable to load tree structure, not enough data available."},
      {no_duplicates, "Unable to load tree structure, not enough data available."},
  };
  for (const Case& c : cases) {
    dir_.WriteFile("test.orvproj", c.bytes);
    // The project is filled before each load, and the test requires that a throwing load leaves it
    // untouched: the sentinel mask text and both searched rows must remain.
    Project project = SmallProject();
    project.settings.mask_text = "unchanged";
    try {
      LoadProjectFile(path_, project);
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& error) {
      EXPECT_EQ(error.what(), c.error);
    }
    EXPECT_EQ(project.settings.mask_text, "unchanged");
    EXPECT_EQ(project.searched.size(), 2u);
  }
}

TEST_F(ProjectFileTest, SavingOverAProjectKeepsForeignRecords) {
  SaveProjectFile(path_, SmallProject());
  {
    TDataFile file(path_);
    // Adds a record from a section the project code never writes.
    file.WriteString("fExtra", "Note", "keep me");
  }
  Project changed = SmallProject();
  changed.searched.clear();
  changed.settings.mask_text = "*.txt";
  // Saving over the file rewrites the project records in place and must not drop the foreign one.
  SaveProjectFile(path_, changed);
  TDataFile file(path_);
  EXPECT_EQ(file.ReadString("fExtra", "Note", ""), "keep me");
  EXPECT_EQ(file.ReadWideString("fMain", "edFileMaskText", ""), "*.txt");
  // 239 is the 238 project records plus the foreign one.
  EXPECT_EQ(file.ListRecords().size(), 239u);
}

TEST(ProjectReset, ResetsWhatANewProjectResetsAndKeepsTheRest) {
  Project project;
  // Starts from all-changed settings so that both kinds of outcome are visible: values that go
  // back to new-project defaults and values that survive the reset.
  project.settings = ChangedSettings();
  project.settings.use_date_filter = true;
  project.settings.allow_system = true;
  project.settings.skip_zero_length = false;
  project.searched.resize(2);
  project.named.resize(1);
  project.duplicates.resize(3);
  ResetProject(project);
  const ProjectSettings& s = project.settings;
  EXPECT_TRUE(project.searched.empty() && project.named.empty() && project.duplicates.empty());
  EXPECT_TRUE(s.included_folders.empty() && s.excluded_folders.empty());
  EXPECT_EQ(s.content_algorithm_index, 1);
  EXPECT_EQ(s.mask_text, "*.*");
  EXPECT_FALSE(s.use_date_filter || s.use_size_filter || s.search_only_for_files || s.match_by_name ||
               s.match_by_size || s.allow_system || s.preview_actual_size);
  // After the reset every tag choice is off.
  EXPECT_EQ(s.tag_choices, (std::array<bool, kTagCount>{}));
  EXPECT_TRUE(s.skip_zero_length && s.process_subfolders && s.match_by_contents && s.allow_read_only &&
              s.allow_hidden && s.allow_archive);
  // Kept: layout, dates, content size, path history, tabs.
  EXPECT_EQ(s.content_limit_index, 0);
  EXPECT_EQ(s.date1, 45000.5);
  EXPECT_EQ(s.tab_pane_width, 333);
  EXPECT_EQ(s.path_history.size(), 2u);
  EXPECT_TRUE(s.explorer_tab_active);
}

}  // namespace
}  // namespace orvalin
