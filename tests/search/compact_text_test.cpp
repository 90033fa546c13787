/*
 * Checks that CompactText holds its exact bytes through every way of building, copying, moving,
 * assigning and clearing it, and that it compares and joins like a plain string. It also checks
 * SharedTags: empty tags give a null handle, and copies of a handle point at one shared tag
 * object.
 */
#include "search/compact_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "search/shared_tags.h"
#include "tags/media_tags.h"

namespace orvalin {
namespace {

// Both sides of the inline limit, a NUL and high bytes: every copy keeps the exact bytes.
TEST(CompactText, KeepsExactBytesInlineAndShared) {
  // The string with a NUL is built with an explicit length of 4, so the NUL and the 0xff byte that
  // follows are kept rather than cut off. The lengths 15 and 16 and the longer texts test both
  // sides of the inline limit.
  const std::string cases[] = {"",
                               "$ 0A1B2C3D",
                               std::string("$ \0\xff", 4),
                               std::string(15, 'a'),
                               std::string(16, 'b'),
                               "$ 9E107D9D372BB6826BD81D3542A419D6",
                               "Error: The file could not be opened"};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    CompactText text(bytes);
    EXPECT_EQ(text.view(), bytes);
    EXPECT_EQ(text.empty(), bytes.empty());
    CompactText copy = text;
    EXPECT_EQ(copy, bytes);
    CompactText moved = std::move(copy);
    EXPECT_EQ(moved, bytes);
    copy = moved;  // assigning to a moved-from text
    EXPECT_EQ(copy, bytes);
    // A self-assignment must leave the bytes intact.
    copy = copy;
    EXPECT_EQ(copy, bytes);
    // Reassigning text must not disturb the copies that were made from it.
    text = "short";
    EXPECT_EQ(text, "short");
    EXPECT_EQ(moved, bytes);
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(copy, bytes);
  }
}

TEST(CompactText, ComparesAndJoinsLikeItsBytes) {
  const CompactText key("$ 00FF");
  EXPECT_TRUE(key.starts_with("$ "));
  EXPECT_TRUE(key == std::string("$ 00FF"));
  // Order follows the bytes: "$ 00" is a prefix of "$ 00FF", so it sorts first, and a run of 'z'
  // sorts after '$'.
  EXPECT_LT(CompactText("$ 00"), key);
  EXPECT_LT(key, CompactText(std::string(20, 'z')));
  EXPECT_EQ(std::string("4") + key, "4$ 00FF");
  EXPECT_EQ(key + "!", "$ 00FF!");
}

TEST(SharedTags, NullWhenEmptyAndSharedByCopies) {
  EXPECT_FALSE(SharedTags::Make(MediaTags{}));
  MediaTags tags;
  tags.at(TagSource::kOgg, TagField::kTitle) = "Song";
  SharedTags first = SharedTags::Make(tags);
  ASSERT_TRUE(first);
  SharedTags second = first;
  EXPECT_EQ(second.get(), first.get());
  // Resetting one handle leaves the other one holding the shared tags.
  first = nullptr;
  EXPECT_TRUE(first == nullptr);
  EXPECT_EQ(second->at(TagSource::kOgg, TagField::kTitle), "Song");
  second = second;
  EXPECT_EQ((*second), tags);
}

}  // namespace
}  // namespace orvalin
