#include "results/selection_rules.h"

#include <gtest/gtest.h>

#include "results/copy_name_pattern.h"
#include "results/marking.h"
#include "results/protected_folders.h"
#include "support/result_rows.h"

namespace orvalin {
namespace {

using testing::DuplicateRow;
using testing::Marks;

DuplicateFileRow Row(std::string path, std::int32_t group, DateTime time, std::int64_t size = 10) {
  DuplicateFileRow row = DuplicateRow(std::move(path), group, false, size);
  row.Data.WriteTime = time;
  return row;
}

// One group of four; the columns that rules look at differ row by row, with
// ties placed so that each rule alone leaves two rows to the next rule.
DuplicateFileList Group() {
  return {
      Row("/home/me/b/x.txt", 1, 200),               // 0: newest (tie), shallow
      Row("/home/me/a/deep/Copy of x.txt", 0, 200),  // 1: newest (tie), deepest, longest
      Row("/mnt/old/x.txt", 0, 100),                 // 2: oldest, shortest, shallow
      Row("/home/me/a/x (2).txt", 0, 150),           // 3
  };
}

std::size_t Kept(const std::string& rules_text, const ProtectedFolders& protected_folders = {}) {
  std::string error;
  const std::optional<SelectionRules> rules = ParseSelectionRules(rules_text, error);
  EXPECT_TRUE(rules) << error;
  return ChooseKeptRows(Group(), *rules, protected_folders).at(0);
}

TEST(SelectionRules, EachRuleAndItsTieBreak) {
  const struct {
    const char* rules;
    std::size_t kept;
  } cases[] = {
      {"first", 0},
      {"newest", 0},  // 0 and 1 tie: list order
      {"newest,deepest", 1},
      {"newest,original-name", 0},
      {"oldest", 2},
      {"shortest-path", 2},
      {"longest-path", 1},
      {"shallowest", 2},  // /mnt/old/x.txt has three slashes, the home ones more
      {"deepest", 1},
      {"in:/home/me/a", 1},
      {"in:/home/me/a,oldest", 3},
      {"not-in:/home,newest", 2},
      {"in:/home/me/a/", 1},    // a trailing "/" names the same folder
      {"in:/home/me/a/de", 0},  // no partial folder names: nobody is inside, all tie
      {"original-name,longest-path", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Kept(c.rules), c.kept) << c.rules;
}

TEST(SelectionRules, MarkingLeavesOneKeptPerGroupAndCountsFirst) {
  DuplicateFileList rows = Group();
  rows.push_back(Row("/z/one", 2, 1, 7));
  rows.push_back(Row("/z/two", 0, 2, 7));
  rows[0].Marked = true;  // a stale mark on what the rule keeps is cleared
  SelectionRules rules{{SelectionRuleKind::kNewest, {}}};
  const RuleMarkCount expected{4, 3 * 10 + 7};
  EXPECT_EQ(CountRuleMarks(rows, rules), expected);
  EXPECT_EQ(MarkByRules(rows, rules), expected);
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, true, true, true, true, false}));
}

TEST(SelectionRules, CountTextRoundsDownToWholeKilobytes) {
  const LanguageTable english;
  EXPECT_EQ(RuleMarkCountText({3, 2047}, english), "3 file(s) ( 1 KB) would be marked");
  LanguageTable german;
  german.Assign({"262=%d Dateien (%d KB)"});
  EXPECT_EQ(RuleMarkCountText({0, 0}, german), "0 Dateien (0 KB)");
}

TEST(SelectionRules, ProtectedFilesAreKeptAndNeverMarkedByAnyCommand) {
  const ProtectedFolders reference{"/mnt/old"};
  // A rule keeps a protected file when the group has one, whatever it prefers.
  EXPECT_EQ(Kept("newest", reference), 2u);
  DuplicateFileList rows = Group();
  MarkByRules(rows, {{SelectionRuleKind::kNewest, {}}}, reference);
  EXPECT_EQ(Marks(rows), (std::vector<bool>{true, true, false, true}));

  // Mark Dupes, Mark All and Invert, each followed by the protection pass.
  rows = Group();
  for (auto command : {+[](DuplicateFileList& r) { MarkDupes(r); }, +[](DuplicateFileList& r) { MarkAll(r); },
                       +[](DuplicateFileList& r) { InvertMarks(r); }}) {
    UnmarkAll(rows);
    command(rows);
    ClearProtectedMarks(rows, reference);
    EXPECT_FALSE(rows[2].Marked);
  }
  EXPECT_TRUE(IsProtectedPath("/mnt/old/x.txt", reference));
  EXPECT_FALSE(IsProtectedPath("/mnt/older/x.txt", reference));
}

TEST(SelectionRules, DeletedRowsAreKeptOnlyWhenNothingElseIs) {
  DuplicateFileList rows = Group();
  rows[0].Data.Deleted = true;
  rows[1].Data.Moved = true;
  EXPECT_EQ(ChooseKeptRows(rows, {{SelectionRuleKind::kNewest, {}}}).at(0), 3u);
}

TEST(SelectionRules, ParseAndTextRoundTripAndRefusals) {
  std::string error;
  const auto rules = ParseSelectionRules("newest,in:/a b,not-in:/c,original-name,first", error);
  ASSERT_TRUE(rules);
  ASSERT_EQ(rules->size(), 5u);
  EXPECT_EQ((*rules)[1].folder, "/a b");
  EXPECT_EQ(SelectionRulesText(*rules), "newest,in:/a b,not-in:/c,original-name,first");
  for (const char* bad : {"", "newest,", "in:", "Newest", "latest"}) {
    EXPECT_FALSE(ParseSelectionRules(bad, error)) << bad;
  }
  EXPECT_NE(error.find("latest"), std::string::npos);
}

TEST(CopyNamePattern, NamesThatLookLikeCopies) {
  for (const char* copy : {"Copy of x.txt", "copy 3 of x.txt", "x (2).txt", "x (10)", "x copy.txt",
                           "x - Copy.txt", "x_copy", "x copy 2.txt", "x.txt~", "x.txt.bak", "x.ORIG"}) {
    EXPECT_TRUE(LooksLikeCopyName(copy)) << copy;
  }
  for (const char* original : {"x.txt", "copy.txt", "Copyright.txt", "x (a).txt", "photocopy.jpg", "Copy ofx",
                               "backup.tar", ".bak"}) {
    EXPECT_FALSE(LooksLikeCopyName(original)) << original;
  }
}

}  // namespace
}  // namespace orvalin

namespace orvalin {
namespace {

TEST(SelectionRules, ANewRuleGoesBeforeFirstInListWhereItTakesEffect) {
  SelectionRules rules = SelectionRulesOrFirst("");
  EXPECT_EQ(SelectionRulesText(rules), "first");
  EXPECT_EQ(AddSelectionRule(rules, {SelectionRuleKind::kNewest, {}}), 0u);
  EXPECT_EQ(AddSelectionRule(rules, {SelectionRuleKind::kDeepest, {}}), 1u);
  EXPECT_EQ(SelectionRulesText(rules), "newest,deepest,first");
  SelectionRules without_first{{SelectionRuleKind::kOldest, {}}};
  EXPECT_EQ(AddSelectionRule(without_first, {SelectionRuleKind::kNewest, {}}), 1u);
}

TEST(SelectionRules, ASearchMarksByTheShownRulesOrNotAtAll) {
  DuplicateFileList rows = testing::Groups({3});
  for (auto& row : rows) row.Marked = true;  // as grouping left them, or worse
  MarkAfterSearch(rows, SelectionRulesOrFirst("first"), true, {});
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, true, true}));
  MarkAfterSearch(rows, SelectionRulesOrFirst("first"), false, {});
  EXPECT_EQ(Marks(rows), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace orvalin
