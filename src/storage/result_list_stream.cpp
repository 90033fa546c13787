/*
 * Turns each result row's data into a node record and hands it to TreeStreamWriter together with
 * the row's mark, its caption and its full size. Loading goes through ReadTreeStream, and each
 * node's user chunk is decoded with RecordReader in exactly the field order that the matching
 * encoder writes. Encoder and decoder must stay in step field for field, because any difference
 * shifts every later field. The size is stored twice: as the low 32 bits in the record and as 64
 * bits in the node's size chunk, which loading prefers.
 */
#include "storage/result_list_stream.h"

#include <algorithm>

#include "storage/tree_stream.h"
#include "storage/tree_stream_format.h"
#include "tags/media_tags.h"
#include "text/little_endian.h"
#include "text/utf16_text.h"

namespace orvalin {
namespace {

// Rough bytes per row, to size the output once.
constexpr std::size_t kRowEstimate = 96;

// The byte count is known only after the UTF-16 text is encoded, so a zero count is written first
// and replaced afterwards; "ab" becomes 4 bytes with a count of 4.
void PutWide(std::string& out, std::string_view utf8) {
  const std::size_t count_at = out.size();
  PutU32(out, 0);
  AppendUtf16Le(out, utf8);
  std::string count;
  PutU32(count, static_cast<std::uint32_t>(out.size() - count_at - 4));
  out.replace(count_at, 4, count);
}

void PutNarrow(std::string& out, std::string_view bytes) {
  PutU32(out, static_cast<std::uint32_t>(bytes.size()));
  out.append(bytes);
}

// A row without tags still writes kMediaTagCount empty wide strings, each with a count of 0, so
// the record layout never changes.
void PutTags(std::string& out, const SharedTags& tags) {
  for (std::size_t i = 0; i < kMediaTagCount; ++i) {
    if (tags) {
      PutWide(out, (*tags)[i]);
    } else {
      PutU32(out, 0);
    }
  }
}

void PutFlag(std::string& out, bool flag) { out.push_back(flag ? '\1' : '\0'); }

// Reads a node record field by field; a field past the end is a stream cut short.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint32_t U32() { return GetU32(Take(4), 0); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  double Date() { return GetDouble(Take(8), 0); }
  bool Flag() { return Take(1)[0] != 0; }
  // The count is read first and that many bytes are taken; a count beyond the remaining bytes
  // throws.
  std::string Narrow() { return std::string(Take(U32())); }
  std::string Wide() { return Utf16BytesToUtf8(Take(U32())); }
  SharedTags Tags() {
    MediaTags tags;
    for (std::size_t i = 0; i < kMediaTagCount; ++i) tags[i] = Wide();
    return ShareTags(std::move(tags));
  }

 private:
  std::string_view Take(std::size_t size) {
    // Comparing against the bytes that remain, instead of pos_ + size, keeps a huge count from
    // wrapping past the check.
    if (size > bytes_.size() - pos_)
      throw TreeStreamError(std::string(tree_stream_format::kErrorNotEnoughData));
    const std::string_view part = bytes_.substr(pos_, size);
    pos_ += size;
    return part;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

std::int64_t SizeOf(const TreeStreamRow& row, std::uint32_t low_bits) {
  // When the node carries no 64-bit size chunk, the record's 32-bit value becomes the size.
  return row.file_size ? static_cast<std::int64_t>(*row.file_size) : static_cast<std::int64_t>(low_bits);
}

template <typename Rows, typename Encode, typename Caption>
std::string SaveRows(const Rows& rows, Encode encode, Caption caption) {
  std::string out;
  // The signature, the 4-byte row count, then a rough share per row.
  out.reserve(tree_stream_format::kSignatureSize + 4 + rows.size() * kRowEstimate);
  TreeStreamWriter writer(out, static_cast<std::uint32_t>(rows.size()));
  std::string record;
  for (const auto& row : rows) {
    // A single buffer is reused for every row's record.
    record.clear();
    encode(record, row.Data);
    writer.AddRow(row.Marked, record, caption(row.Data), static_cast<std::uint64_t>(row.Data.Size));
  }
  return out;
}

template <typename Row, typename Decode>
std::vector<Row> LoadRows(std::string_view stream, Decode decode) {
  std::vector<Row> rows;
  ReadTreeStream(stream, [&](const TreeStreamRow& node) {
    Row& row = rows.emplace_back();
    row.Marked = node.checked;
    // A node without a user chunk keeps a default-constructed Data and only its mark.
    if (!node.record.empty()) decode(node, row.Data);
  });
  return rows;
}

}  // namespace

std::string SaveSearchFileList(const SearchFileList& rows) {
  return SaveRows(
      rows,
      [](std::string& out, const TSearchFilesData& data) {
        PutI32(out, data.Number);
        PutWide(out, data.FullPath);
        // Written for other readers; loading skips it and derives the name from FullPath.
        PutWide(out, data.FileName());
        // Truncated to 32 bits; the full value goes separately as the node's 64-bit size.
        PutU32(out, static_cast<std::uint32_t>(data.Size));
        PutI32(out, data.Reserved1);
        PutI32(out, data.Reserved2);
        PutU32(out, data.Attributes);
        PutDouble(out, data.CreationTime);
        PutDouble(out, data.AccessTime);
        PutDouble(out, data.WriteTime);
        PutNarrow(out, data.ContentKey);
        PutTags(out, data.MediaTags);
        PutFlag(out, data.InGroup);
        PutFlag(out, data.Deleted);
        PutFlag(out, data.Copied);
        PutFlag(out, data.Moved);
      },
      [](const TSearchFilesData& data) { return std::to_string(data.Number); });
}

std::string SaveDuplicateFileList(const DuplicateFileList& rows) {
  return SaveRows(
      rows,
      [](std::string& out, const TDuplicateFilesData& data) {
        PutI32(out, data.GroupNumber);
        PutWide(out, data.FullPath);
        PutU32(out, static_cast<std::uint32_t>(data.Size));
        PutI32(out, data.Reserved1);
        PutI32(out, data.Reserved2);
        PutU32(out, data.Attributes);
        PutDouble(out, data.CreationTime);
        PutDouble(out, data.AccessTime);
        PutDouble(out, data.WriteTime);
        PutNarrow(out, data.ContentKey);
        PutTags(out, data.MediaTags);
        PutFlag(out, data.Deleted);
        PutFlag(out, data.Copied);
        PutFlag(out, data.Moved);
      },
      [](const TDuplicateFilesData& data) {
        // Group 0 gets no caption, and the writer then writes no caption chunk at all.
        return data.GroupNumber != 0 ? std::to_string(data.GroupNumber) : std::string();
      });
}

SearchFileList LoadSearchFileList(std::string_view stream) {
  return LoadRows<SearchFileRow>(stream, [](const TreeStreamRow& node, TSearchFilesData& data) {
    RecordReader in(node.record);
    data.Number = in.I32();
    data.FullPath = in.Wide();
    in.Wide();  // FileName: derived from FullPath
    data.Size = SizeOf(node, in.U32());
    in.I32();  // Reserved1: -1 in memory, whatever was stored
    data.Reserved2 = in.I32();
    data.Attributes = in.U32();
    data.CreationTime = in.Date();
    data.AccessTime = in.Date();
    data.WriteTime = in.Date();
    data.ContentKey = in.Narrow();
    data.MediaTags = in.Tags();
    data.InGroup = in.Flag();
    data.Deleted = in.Flag();
    data.Copied = in.Flag();
    data.Moved = in.Flag();
  });
}

DuplicateFileList LoadDuplicateFileList(std::string_view stream) {
  return LoadRows<DuplicateFileRow>(stream, [](const TreeStreamRow& node, TDuplicateFilesData& data) {
    RecordReader in(node.record);
    data.GroupNumber = in.I32();
    data.FullPath = in.Wide();
    data.Size = SizeOf(node, in.U32());
    in.I32();  // Reserved1: -1 in memory, whatever was stored
    data.Reserved2 = in.I32();
    data.Attributes = in.U32();
    data.CreationTime = in.Date();
    data.AccessTime = in.Date();
    data.WriteTime = in.Date();
    data.ContentKey = in.Narrow();
    data.MediaTags = in.Tags();
    data.Deleted = in.Flag();
    data.Copied = in.Flag();
    data.Moved = in.Flag();
  });
}

}  // namespace orvalin
