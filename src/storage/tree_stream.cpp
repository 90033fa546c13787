/*
 * Writes and reads a flat tree stream: a signature, a u32 row count, then one node chunk per row.
 * Every chunk is a u32 type, a u32 content size and the content. A node holds a base chunk
 * carrying the check state, an optional user chunk with the row record, an optional UTF-16 caption
 * and a 64-bit file-size chunk. The writer appends to the caller's string and patches sizes once
 * they are known. The reader checks the signature except for the version bytes, skips unknown
 * chunks and calls back once per node.
 */
#include "storage/tree_stream.h"

#include "storage/tree_stream_format.h"
#include "text/little_endian.h"
#include "text/utf16_text.h"

namespace orvalin {
namespace ts = tree_stream_format;
namespace {

[[noreturn]] void Fail(std::string_view text) { throw TreeStreamError(std::string(text)); }

struct Chunk {
  std::uint32_t type;
  std::string_view content;
};

// Takes the next chunk from `rest`, which must hold all of it.
Chunk TakeChunk(std::string_view& rest) {
  if (rest.size() < ts::kChunkHeaderSize) Fail(ts::kErrorNotEnoughData);
  const std::uint32_t type = GetU32(rest, 0);
  const std::uint32_t size = GetU32(rest, 4);
  // The header size was checked just before, so the subtraction cannot wrap, and a huge size field
  // fails instead of overflowing.
  if (size > rest.size() - ts::kChunkHeaderSize) Fail(ts::kErrorNotEnoughData);
  Chunk chunk{type, rest.substr(ts::kChunkHeaderSize, size)};
  rest.remove_prefix(ts::kChunkHeaderSize + size);
  return chunk;
}

void PutChunkHeader(std::string& out, std::uint32_t type, std::uint32_t size) {
  PutU32(out, type);
  PutU32(out, size);
}

}  // namespace

// The row count is written up front, so the caller must make exactly that many AddRow calls.
TreeStreamWriter::TreeStreamWriter(std::string& out, std::uint32_t row_count) : out_(out) {
  out_.append(ts::kSignature);
  PutU32(out_, row_count);
}

void TreeStreamWriter::AddRow(bool checked, std::string_view record, std::string_view caption_utf8,
                              std::uint64_t file_size) {
  const std::size_t node_start = out_.size();
  PutChunkHeader(out_, ts::kNodeChunk, 0);  // size patched below

  PutChunkHeader(out_, ts::kBaseChunk, ts::kBaseChunkSize);
  PutU32(out_, 0);  // children
  PutU32(out_, ts::kRowHeight);
  // The stored states are the initialized-visible flags without the transient ones.
  PutU16(out_, ts::kStatesInitializedVisible & ~ts::kTransientStates);
  out_.push_back(0);  // alignment
  out_.push_back(static_cast<char>(checked ? ts::kChecked : ts::kUnchecked));
  out_.push_back(static_cast<char>(ts::kCheckTypeCheckBox));
  PutU32(out_, 0);

  // An empty record writes no user chunk, and the loader then leaves that row's data at its
  // defaults.
  if (!record.empty()) {
    PutChunkHeader(out_, ts::kUserChunk, static_cast<std::uint32_t>(record.size()));
    out_.append(record);
  }
  if (!caption_utf8.empty()) {
    const std::size_t caption_start = out_.size();
    PutChunkHeader(out_, ts::kCaptionChunk, 0);
    AppendUtf16Le(out_, caption_utf8);
    const auto size = static_cast<std::uint32_t>(out_.size() - caption_start - ts::kChunkHeaderSize);
    std::string patch;
    PutU32(patch, size);
    // The size field sits 4 bytes into the chunk header, after the type.
    out_.replace(caption_start + 4, 4, patch);
  }
  PutChunkHeader(out_, ts::kFileSize64Chunk, ts::kFileSize64ChunkSize);
  PutU64(out_, file_size);

  std::string patch;
  // The node size covers all of its part chunks but not its own 8-byte header.
  PutU32(patch, static_cast<std::uint32_t>(out_.size() - node_start - ts::kChunkHeaderSize));
  out_.replace(node_start + 4, 4, patch);
}

void ReadTreeStream(std::string_view stream, const std::function<void(const TreeStreamRow& row)>& row) {
  if (stream.size() < ts::kSignatureSize) Fail(ts::kErrorNotEnoughData);
  for (std::size_t i = 0; i < ts::kSignatureSize; ++i) {
    // The version bytes are left out of the comparison so that older versions pass; a newer
    // version is rejected just below.
    const bool version_byte = i == ts::kVersionOffset || i == ts::kVersionOffset + 1;
    if (!version_byte && stream[i] != ts::kSignature[i]) Fail(ts::kErrorWrongFormat);
  }
  if (GetU16(stream, ts::kVersionOffset) > ts::kVersion) Fail(ts::kErrorUnknownVersion);
  std::string_view rest = stream.substr(ts::kSignatureSize);
  if (rest.size() < 4) Fail(ts::kErrorNotEnoughData);
  const std::uint32_t row_count = GetU32(rest, 0);
  rest.remove_prefix(4);

  // i advances only on node chunks, so skipped chunks do not count as rows; a stream that ends
  // before row_count nodes throws in TakeChunk.
  for (std::uint32_t i = 0; i < row_count;) {
    const Chunk node = TakeChunk(rest);
    if (node.type != ts::kNodeChunk) continue;  // unknown chunks are skipped at every level
    ++i;
    TreeStreamRow current;
    bool has_base = false;
    std::string_view parts = node.content;
    while (!parts.empty()) {
      const Chunk part = TakeChunk(parts);
      switch (part.type) {
        case ts::kBaseChunk:
          // Child nodes would follow the 17 bytes inside this chunk; flat lists skip them.
          if (part.content.size() < ts::kBaseChunkSize) Fail(ts::kErrorNotEnoughData);
          current.checked =
              ts::IsCheckedState(static_cast<std::uint8_t>(part.content[ts::kBaseCheckStateOffset]));
          has_base = true;
          break;
        case ts::kUserChunk:
          current.record = part.content;
          break;
        case ts::kFileSize64Chunk:
          if (part.content.size() >= ts::kFileSize64ChunkSize) current.file_size = GetU64(part.content, 0);
          break;
        default:
          break;  // the caption and anything newer
      }
    }
    // A node without a base chunk has no check state and is rejected as a wrong format.
    if (!has_base) Fail(ts::kErrorWrongFormat);
    row(current);
  }
}

}  // namespace orvalin
