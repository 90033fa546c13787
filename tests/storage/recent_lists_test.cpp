/*
 * Checks the helpers that keep two lists. AddRecentProject keeps the three newest projects,
 * matches paths ignoring case and moves a match to the top in its stored spelling.
 * RemoveRecentProject drops the first case-insensitive match, and ReopenCaptions numbers the
 * entries from 1. CloseDestinationDialog records the chosen path as the last path and pushes it
 * onto a history of at most 100 entries, comparing paths exactly.
 */
#include "storage/recent_lists.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

using List = std::vector<std::string>;

TEST(RecentProjects, KeepsTheThreeNewestAndMovesKnownOnesUp) {
  List recent;
  for (const char* path : {"/A", "/B", "/C", "/D"}) AddRecentProject(recent, path);
  // Adding a fourth path pushes out the oldest, /A.
  EXPECT_EQ(recent, (List{"/D", "/C", "/B"}));
  AddRecentProject(recent, "/B");
  EXPECT_EQ(recent, (List{"/B", "/D", "/C"}));
  AddRecentProject(recent, "/c");  // case differs: the stored spelling moves up
  EXPECT_EQ(recent, (List{"/C", "/B", "/D"}));
}

TEST(RecentProjects, RemoveTakesTheFirstEntryIgnoringCase) {
  List recent{"/x/One", "/x/two"};
  RemoveRecentProject(recent, "/X/ONE");
  EXPECT_EQ(recent, (List{"/x/two"}));
  RemoveRecentProject(recent, "/missing");
  EXPECT_EQ(recent, (List{"/x/two"}));
}

TEST(RecentProjects, ReopenCaptionsNumberTheEntries) {
  EXPECT_TRUE(ReopenCaptions({}).empty());
  EXPECT_EQ(ReopenCaptions({"/p/a.orvproj", "/b.orvproj"}), (List{"1. /p/a.orvproj", "2. /b.orvproj"}));
}

TEST(PathHistory, ClosingTheDialogRemembersThePathExactly) {
  std::string last = "/";
  List history{"/mnt/b", "/mnt/a"};
  CloseDestinationDialog("/mnt/a", last, history);
  EXPECT_EQ(last, "/mnt/a");
  // A path already in the history moves to the front and is not added twice.
  EXPECT_EQ(history, (List{"/mnt/a", "/mnt/b"}));
  CloseDestinationDialog("/MNT/A", last, history);  // exact comparison: a second entry
  EXPECT_EQ(history, (List{"/MNT/A", "/mnt/a", "/mnt/b"}));
}

TEST(PathHistory, HoldsAtMostOneHundredEntries) {
  std::string last;
  List history;
  // 101 closes overflow the limit by one, so /p0, the oldest, drops off and the newest comes
  // first.
  for (int i = 0; i < 101; ++i) CloseDestinationDialog("/p" + std::to_string(i), last, history);
  ASSERT_EQ(history.size(), 100u);
  EXPECT_EQ(history.front(), "/p100");
  EXPECT_EQ(history.back(), "/p1");
}

}  // namespace
}  // namespace orvalin
