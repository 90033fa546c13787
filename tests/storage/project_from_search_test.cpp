/*
 * Checks that search criteria survive a trip through project settings. ProjectFromSearch builds a
 * Project from the criteria and their named files, and CriteriaFromProjectSettings rebuilds the
 * criteria from the settings and the named rows. The round trip runs once with default criteria
 * and once with every field changed. A second test feeds list indexes that fall outside their
 * lists and expects fixed fallback values.
 */
#include "storage/project_from_search.h"

#include <gtest/gtest.h>

#include "hash/hash_algorithm.h"

namespace orvalin {
namespace {

// Every criterion a search reads, field by field, so a field one direction
// forgets shows up by name.
void ExpectSameCriteria(const SearchCriteria& a, const SearchCriteria& b) {
  EXPECT_EQ(a.FolderSource, b.FolderSource);
  ASSERT_EQ(a.IncludedFolders.size(), b.IncludedFolders.size());
  for (std::size_t i = 0; i < a.IncludedFolders.size(); ++i) {
    EXPECT_EQ(a.IncludedFolders[i].Path, b.IncludedFolders[i].Path);
    EXPECT_EQ(a.IncludedFolders[i].Ticked, b.IncludedFolders[i].Ticked);
  }
  EXPECT_EQ(a.ExcludedFolders, b.ExcludedFolders);
  EXPECT_EQ(a.ProcessSubfolders, b.ProcessSubfolders);
  EXPECT_EQ(a.FileMasks, b.FileMasks);
  EXPECT_EQ(a.SkipZeroLength, b.SkipZeroLength);
  EXPECT_EQ(a.UseDateFilter, b.UseDateFilter);
  EXPECT_EQ(a.DateAccessKind, b.DateAccessKind);
  EXPECT_EQ(a.DateFilterKind, b.DateFilterKind);
  if (a.UseDateFilter) {  // without the filter a project keeps the day it was made
    EXPECT_EQ(a.Date1, b.Date1);
    EXPECT_EQ(a.Date2, b.Date2);
  }
  EXPECT_EQ(a.UseSizeFilter, b.UseSizeFilter);
  EXPECT_EQ(a.SizeRelation, b.SizeRelation);
  EXPECT_EQ(a.SizeLimit, b.SizeLimit);
  EXPECT_EQ(a.AllowReadOnly, b.AllowReadOnly);
  EXPECT_EQ(a.AllowHidden, b.AllowHidden);
  EXPECT_EQ(a.AllowArchive, b.AllowArchive);
  EXPECT_EQ(a.AllowSystem, b.AllowSystem);
  EXPECT_EQ(a.MatchByName, b.MatchByName);
  EXPECT_EQ(a.MatchBySize, b.MatchBySize);
  EXPECT_EQ(a.MatchByContents, b.MatchByContents);
  EXPECT_EQ(a.ContentAlgorithm, b.ContentAlgorithm);
  EXPECT_EQ(a.ContentLimit, b.ContentLimit);
  EXPECT_EQ(a.TagChoices, b.TagChoices);
  EXPECT_EQ(a.MatchAllCriteria, b.MatchAllCriteria);
  EXPECT_EQ(a.SearchOnlyForFiles, b.SearchOnlyForFiles);
  // Only the number of named files is compared. Their contents are left to the project file tests.
  EXPECT_EQ(a.NamedFiles.size(), b.NamedFiles.size());
}

SearchCriteria RoundTrip(const SearchCriteria& criteria) {
  const Project project = ProjectFromSearch(criteria, {}, {}, criteria.NamedFiles);
  // The named files come back from project.named, so NamedFiles has to be carried in the project's
  // named list.
  return CriteriaFromProjectSettings(project.settings, project.named);
}

TEST(ProjectFromSearch, SettingsGiveTheCriteriaBack) {
  SearchCriteria defaults;
  {
    SCOPED_TRACE("a new project's criteria");
    ExpectSameCriteria(RoundTrip(defaults), defaults);
  }
  SearchCriteria changed;  // every field away from its default
  changed.FolderSource = TFolderSource::fsExplorerTree;
  changed.IncludedFolders = {{"/a", true}, {"/b c", true}};
  changed.ExcludedFolders = {"/a/old"};
  changed.ProcessSubfolders = false;
  // The leading space in " *.ogg" has to survive, so masks are stored exactly as given, with no
  // trimming.
  changed.FileMasks = {"*.mp3", " *.ogg"};
  changed.SkipZeroLength = false;
  changed.UseDateFilter = true;
  changed.DateAccessKind = TDateFilterAccessKind::dfakOpenedFiles;
  changed.DateFilterKind = TDateFilterKind::dfkSame;
  changed.Date1 = 40000;
  changed.Date2 = 45000.5;
  changed.UseSizeFilter = true;
  changed.SizeRelation = TSizeFilterKind::sfkBiggerOrEqualTo;
  changed.SizeLimit = 123456;
  changed.AllowReadOnly = changed.AllowHidden = changed.AllowArchive = false;
  changed.AllowSystem = true;
  changed.MatchByName = changed.MatchBySize = true;
  changed.MatchByContents = false;
  changed.ContentAlgorithm = HashAlgorithm::kTiger192;
  changed.ContentLimit = ContentLimitTable()[0].Bytes;
  // Only two tag choices are switched on. The rest keep their defaults, so the tag order must
  // match in both directions.
  changed.TagChoices[kWmaTitle] = changed.TagChoices[kOggComment] = true;
  changed.MatchAllCriteria = true;
  changed.SearchOnlyForFiles = true;
  // Two empty named files are enough, because only the count is compared.
  changed.NamedFiles.resize(2);
  {
    SCOPED_TRACE("every field changed");
    ExpectSameCriteria(RoundTrip(changed), changed);
  }
}

// Damaged list indexes from a project file fall back to a value in the list.
TEST(ProjectFromSearch, IndexesOutsideTheirListsGiveDefaults) {
  ProjectSettings settings;
  // The indexes go past both ends: 99, 7 and 5 above their lists, and -1 and -3 below.
  settings.content_algorithm_index = 99;
  settings.content_limit_index = -1;
  settings.date_access_kind_index = 7;
  settings.date_filter_kind_index = -3;
  settings.size_relation_index = 5;
  const SearchCriteria criteria = CriteriaFromProjectSettings(settings, {});
  // An algorithm index that is too high and a limit index that is too low both land on a fixed
  // entry. Each fallback does not depend on which side of the list the index fell.
  EXPECT_EQ(criteria.ContentAlgorithm, HashAlgorithm::kCrc32);
  EXPECT_EQ(criteria.ContentLimit, 0);  // the whole file
  EXPECT_EQ(criteria.DateAccessKind, TDateFilterAccessKind::dfakAnyFiles);
  EXPECT_EQ(criteria.DateFilterKind, TDateFilterKind::dfkBetween);
  EXPECT_EQ(criteria.SizeRelation, TSizeFilterKind::sfkSmallerOrEqualTo);
}

}  // namespace
}  // namespace orvalin
