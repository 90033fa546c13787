/*
 * Checks the binary stream that stores the searched and duplicate lists, through the Save and Load
 * function pairs for each list. Chunk, Base and Stream assemble streams by hand so that tests can
 * control single bytes. A chunk is a 32-bit type, a 32-bit content length and the content. Stream
 * copies the signature, overwrites its version byte and appends a 32-bit row count. The tests
 * cover round trips of every field, the exact layout of a one-row stream, skipping of unknown
 * chunks, and the error text for damaged or truncated input.
 */
#include "storage/result_list_stream.h"

#include <gtest/gtest.h>

#include "storage/tree_stream.h"
#include "storage/tree_stream_format.h"
#include "tags/media_tags.h"
#include "text/little_endian.h"

namespace orvalin {
namespace {

namespace ts = tree_stream_format;

SharedTags SomeTags() {
  MediaTags tags;
  for (std::size_t i = 0; i < kMediaTagCount; ++i) tags[i] = "tag " + std::to_string(i);
  tags[kOggComment] = "Kommentar \xC3\xA4 \xF0\x9F\x8E\xB5";
  return ShareTags(tags);
}

// Sets every stored field of a searched record away from its default.
TSearchFilesData FullSearchRecord() {
  TSearchFilesData data;
  data.Number = 42;
  data.FullPath = "/home/\xD0\xB8/music/song.mp3";
  data.Size = 5'000'000'000;  // beyond 32 bits
  data.Reserved2 = 7;
  data.Attributes = 0x23;
  data.CreationTime = 45000.25;
  data.AccessTime = 45001.5;
  data.WriteTime = 45002.75;
  data.ContentKey = "$ CBF43926";
  data.MediaTags = SomeTags();
  data.InGroup = true;
  data.Deleted = true;
  data.Copied = false;
  data.Moved = true;
  // The operation mark is set here but is not stored. The round trip below expects 0.
  data.OperationMark = 1;
  return data;
}

void ExpectSameRecord(const TSearchFilesData& a, const TSearchFilesData& b) {
  EXPECT_EQ(a.Number, b.Number);
  EXPECT_EQ(a.FullPath, b.FullPath);
  EXPECT_EQ(a.Size, b.Size);
  EXPECT_EQ(a.Reserved1, b.Reserved1);
  EXPECT_EQ(a.Reserved2, b.Reserved2);
  EXPECT_EQ(a.Attributes, b.Attributes);
  EXPECT_EQ(a.CreationTime, b.CreationTime);
  EXPECT_EQ(a.AccessTime, b.AccessTime);
  EXPECT_EQ(a.WriteTime, b.WriteTime);
  EXPECT_EQ(a.ContentKey, b.ContentKey);
  // A null tag pointer must load as null and a set one as set. The tag contents are compared only
  // when both are present.
  ASSERT_EQ(a.MediaTags == nullptr, b.MediaTags == nullptr);
  if (a.MediaTags) {
    EXPECT_EQ(*a.MediaTags, *b.MediaTags);
  }
  EXPECT_EQ(a.InGroup, b.InGroup);
  EXPECT_EQ(a.Deleted, b.Deleted);
  EXPECT_EQ(a.Copied, b.Copied);
  EXPECT_EQ(a.Moved, b.Moved);
}

std::string Chunk(std::uint32_t type, std::string_view content) {
  std::string out;
  PutU32(out, type);
  PutU32(out, static_cast<std::uint32_t>(content.size()));
  out.append(content);
  return out;
}

// Builds a base chunk with 17 bytes of content, the same length that saved streams use. The first
// word is 1 only when children are given, and the check state is byte 11. Child nodes are appended
// inside the base chunk after those 17 bytes.
std::string Base(std::uint8_t check_state, std::string_view children = {}) {
  std::string base;
  PutU32(base, children.empty() ? 0 : 1);
  PutU32(base, 18);
  PutU16(base, 0x81);
  base.push_back(0);
  base.push_back(static_cast<char>(check_state));
  base.push_back(2);
  PutU32(base, 0);
  return Chunk(ts::kBaseChunk, base + std::string(children));
}

std::string Stream(std::uint32_t rows, std::string_view nodes, std::uint16_t version = 2) {
  std::string out(ts::kSignature);
  // The version byte is patched in place, so the signature keeps its length and the row count
  // follows it directly.
  out[ts::kVersionOffset] = static_cast<char>(version);
  PutU32(out, rows);
  return out + std::string(nodes);
}

TEST(ResultListStream, SearchedFilesRoundTripEveryField) {
  SearchFileList rows(3);
  rows[0].Data = FullSearchRecord();
  rows[0].Marked = true;
  // A row with a negative number, a path and nothing else loads with null tags.
  rows[1].Data.Number = -5;
  rows[1].Data.FullPath = "/x/empty";
  rows[2].Data = FullSearchRecord();
  // The largest size that fits in 32 bits sits beside the 5,000,000,000 case above.
  rows[2].Data.Size = 0xFFFF'FFFF;
  const SearchFileList loaded = LoadSearchFileList(SaveSearchFileList(rows));
  ASSERT_EQ(loaded.size(), 3u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectSameRecord(loaded[i].Data, rows[i].Data);
    EXPECT_EQ(loaded[i].Marked, rows[i].Marked);
    // Every loaded row has an operation mark of 0, including the rows saved with 1.
    EXPECT_EQ(loaded[i].Data.OperationMark, 0);
  }
  EXPECT_EQ(loaded[1].Data.MediaTags, nullptr);
}

TEST(ResultListStream, DuplicatesRoundTripGroupsMarksAndFlags) {
  DuplicateFileList rows;
  for (int group = 1; group <= 2; ++group) {
    for (int member = 0; member < 3; ++member) {
      DuplicateFileRow row;
      // Only the first member of each group gets the group number. The later members get 0.
      row.Data = MakeDuplicateRow(FullSearchRecord(), member == 0 ? group : 0);
      row.Data.FullPath = row.Data.FullPath + std::to_string(group * 10 + member);
      row.Data.Attributes = 0x01;
      row.Data.Reserved2 = member;
      row.Data.Deleted = member == 1;
      row.Data.Copied = member == 2;
      row.Data.Moved = group == 2;
      row.Marked = member != 0;
      rows.push_back(row);
    }
  }
  const DuplicateFileList loaded = LoadDuplicateFileList(SaveDuplicateFileList(rows));
  ASSERT_EQ(loaded.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const TDuplicateFilesData& a = rows[i].Data;
    const TDuplicateFilesData& b = loaded[i].Data;
    EXPECT_EQ(loaded[i].Marked, rows[i].Marked);
    EXPECT_EQ(b.GroupNumber, a.GroupNumber);
    EXPECT_EQ(b.FullPath, a.FullPath);
    // The expected size is the literal 5,000,000,000 from FullSearchRecord, so building a
    // duplicate row keeps the source size.
    EXPECT_EQ(b.Size, 5'000'000'000);
    EXPECT_EQ(b.Reserved1, a.Reserved1);
    EXPECT_EQ(b.Reserved2, a.Reserved2);
    EXPECT_EQ(b.Attributes, a.Attributes);
    EXPECT_EQ(b.CreationTime, a.CreationTime);
    EXPECT_EQ(b.WriteTime, a.WriteTime);
    EXPECT_EQ(b.ContentKey, a.ContentKey);
    EXPECT_EQ(*b.MediaTags, *a.MediaTags);
    EXPECT_EQ(b.Deleted, a.Deleted);
    EXPECT_EQ(b.Copied, a.Copied);
    EXPECT_EQ(b.Moved, a.Moved);
  }
}

TEST(ResultListStream, BytesFollowTheListViewLayout) {
  SearchFileList rows(1);
  rows[0].Data.Number = 7;
  rows[0].Data.FullPath = "/a";
  rows[0].Marked = true;
  const std::string stream = SaveSearchFileList(rows);
  // The first 12 bytes are the signature, and the row count follows at offset 12.
  EXPECT_EQ(stream.substr(0, 12), std::string("\x45\x20\x56\x00\x54\x00\x02\x00\x20\x00\x46\x20", 12));
  EXPECT_EQ(GetU32(stream, 12), 1u);
  EXPECT_EQ(GetU32(stream, 16), ts::kNodeChunk);
  // The node chunk header sits at 16 to 23, and its length covers the rest of the stream.
  EXPECT_EQ(GetU32(stream, 16 + 4), stream.size() - 24);
  EXPECT_EQ(GetU32(stream, 24), ts::kBaseChunk);
  // The base chunk header is at 24, so its 17 content bytes start at 32.
  EXPECT_EQ(GetU32(stream, 28), 17u);
  // A marked row is saved with check state 2.
  EXPECT_EQ(stream[32 + ts::kBaseCheckStateOffset], 2);
  const std::size_t user = 32 + 17;
  EXPECT_EQ(GetU32(stream, user), ts::kUserChunk);
  const std::size_t caption = user + 8 + GetU32(stream, user + 4);
  // The caption chunk follows the user chunk's content. It holds the row number as text plus a
  // zero byte: 8 header bytes and 2 content bytes.
  EXPECT_EQ(stream.substr(caption, 10), Chunk(ts::kCaptionChunk, std::string("7\0", 2)));

  DuplicateFileList duplicates(1);  // a group's later row has no caption
  // The search looks only for the caption chunk's 4-byte type word, anywhere in the stream.
  EXPECT_EQ(SaveDuplicateFileList(duplicates).find(Chunk(ts::kCaptionChunk, "").substr(0, 4)),
            std::string::npos);
}

TEST(ResultListStream, OlderStreamsAndUnknownChunksLoad) {
  std::string record;
  PutI32(record, 3);  // GroupNumber
  PutU32(record, 4);  // FullPath
  // These 4 bytes hold the two-character path "/a", as the check below shows.
  record += std::string("/\0a\0", 4);
  PutU32(record, 0xFFFF'FFF0);                 // Size: unsigned 32 bits without the size chunk
  record += std::string(3 * 4 + 3 * 8, '\0');  // Reserved1, Reserved2, Attributes, times
  PutU32(record, 0);                           // ContentKey
  // Sixteen zero-length strings follow.
  for (int i = 0; i < 16; ++i) PutU32(record, 0);
  // Three flag bytes follow, and only the first is set. It loads as Deleted.
  record += std::string("\1\0\0", 3);
  // A child node with junk user content must be skipped without being read as a row.
  const std::string child = Chunk(ts::kNodeChunk, Base(0) + Chunk(ts::kUserChunk, "junk"));
  const std::string node =
      Chunk(ts::kNodeChunk, Chunk(99, "future") + Base(3, child) + Chunk(ts::kUserChunk, record) +
                                Chunk(ts::kCaptionChunk, std::string("3\0", 2)));
  for (std::uint16_t version : {1, 2}) {
    const DuplicateFileList rows =
        LoadDuplicateFileList(Stream(1, Chunk(77, "top-level extra") + node, version));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].Marked);  // check state 3 is the pressed form of checked
    EXPECT_EQ(rows[0].Data.GroupNumber, 3);
    EXPECT_EQ(rows[0].Data.FullPath, "/a");
    EXPECT_EQ(rows[0].Data.Size, 0xFFFF'FFF0);
    EXPECT_TRUE(rows[0].Data.Deleted);
  }
}

TEST(ResultListStream, DamagedStreamsGiveTheirErrorText) {
  const std::string node = Chunk(ts::kNodeChunk, Base(0));
  struct Case {
    std::string stream;
    std::string_view error;
  };
  const Case cases[] = {
      {"", ts::kErrorNotEnoughData},
      {std::string(ts::kSignature).substr(0, 11), ts::kErrorNotEnoughData},
      {"XXXXXXXXXXXX\0\0\0\0", ts::kErrorWrongFormat},
      {Stream(0, "", 3), ts::kErrorUnknownVersion},
      {Stream(2, node), ts::kErrorNotEnoughData},                       // row count beyond the rows
      {Stream(1, Chunk(ts::kUserChunk, "")), ts::kErrorNotEnoughData},  // skipped, and no row follows
      {Stream(1, Chunk(ts::kNodeChunk, "")), ts::kErrorWrongFormat},    // no base chunk
      {Stream(1, Chunk(ts::kNodeChunk, Chunk(ts::kBaseChunk, "short"))), ts::kErrorNotEnoughData},
      {Stream(1, Chunk(ts::kNodeChunk, Base(0) + Chunk(ts::kUserChunk, "abc"))), ts::kErrorNotEnoughData},
      {Stream(0xFFFF'FFFF, ""), ts::kErrorNotEnoughData},
  };
  for (const Case& c : cases) {
    try {
      LoadDuplicateFileList(c.stream);
      ADD_FAILURE() << "loaded: " << c.error;
    } catch (const TreeStreamError& error) {
      EXPECT_EQ(error.what(), c.error);
    }
  }
  // A stream with a row count of zero and no nodes loads as an empty list.
  EXPECT_TRUE(LoadSearchFileList(Stream(0, "")).empty());
}

TEST(ResultListStream, EveryTruncationIsAnError) {
  SearchFileList rows(2);
  rows[0].Data = FullSearchRecord();
  rows[1].Data = FullSearchRecord();
  const std::string stream = SaveSearchFileList(rows);
  // Every proper prefix of a valid two-row stream, from 0 bytes up to one byte short, must throw
  // TreeStreamError.
  for (std::size_t length = 0; length < stream.size(); ++length) {
    EXPECT_THROW(LoadSearchFileList(std::string_view(stream).substr(0, length)), TreeStreamError) << length;
  }
}

}  // namespace
}  // namespace orvalin
