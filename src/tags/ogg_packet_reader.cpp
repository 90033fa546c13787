/*
 * Walks an Ogg packet page by page. EnterPage parses a page's segment table into the number of
 * bytes the packet has on that page and whether it continues. Read and Skip consume that count and
 * call NextPage when it runs out. A page that is missing, lacks the "OggS" mark, or is not flagged
 * as a continuation ends the packet, because EnterPage clears the span before it checks anything.
 */
#include "tags/ogg_packet_reader.h"

#include <algorithm>

namespace orvalin {
namespace {

constexpr std::size_t kSegmentCountOffset = 26;
constexpr unsigned char kContinuedPacketFlag = 0x01;
constexpr std::size_t kHeaderTypeOffset = 5;

}  // namespace

OggPacketReader::OggPacketReader(ByteSource& source, std::uint64_t page_start) : source_(source) {
  // When the first page is invalid the span stays empty, so Read returns nothing and Skip fails.
  EnterPage(page_start, false);
}

bool OggPacketReader::EnterPage(std::uint64_t page_start, bool continuation) {
  span_left_ = 0;
  continues_ = false;
  const std::string header = source_.ReadString(page_start, kOggPageHeaderSize);
  if (header.size() < kOggPageHeaderSize || header.compare(0, 4, "OggS") != 0) return false;
  if (continuation && !(static_cast<unsigned char>(header[kHeaderTypeOffset]) & kContinuedPacketFlag)) {
    return false;
  }
  const auto segment_count = static_cast<unsigned char>(header[kSegmentCountOffset]);
  const std::string segments = source_.ReadString(page_start + kOggPageHeaderSize, segment_count);
  if (segments.size() < segment_count) return false;
  std::uint64_t body_size = 0;
  std::uint64_t packet_size = 0;
  bool packet_ended = false;
  // Example: lacing values 255, 255, 10, 40 give a packet of 520 bytes and a body of 560, and the
  // packet ends on this page. Lacing that is all 255 leaves the packet continuing.
  for (const char segment : segments) {
    const auto lacing = static_cast<unsigned char>(segment);
    body_size += lacing;
    if (!packet_ended) {
      packet_size += lacing;
      packet_ended = lacing < 255;
    }
  }
  span_position_ = page_start + kOggPageHeaderSize + segment_count;
  span_left_ = packet_size;
  next_page_ = span_position_ + body_size;
  continues_ = !packet_ended;
  return true;
}

bool OggPacketReader::NextPage() { return continues_ && EnterPage(next_page_, true); }

std::string OggPacketReader::Read(std::size_t count) {
  std::string bytes;
  while (bytes.size() < count) {
    if (span_left_ == 0 && !NextPage()) break;
    // This happens when a continuation page's first lacing value is 0; continues_ is then false,
    // so the next NextPage call ends the loop.
    if (span_left_ == 0) continue;  // a page holding no byte of the packet
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(span_left_, count - bytes.size()));
    const std::string part = source_.ReadString(span_position_, wanted);
    bytes += part;
    span_position_ += part.size();
    span_left_ -= part.size();
    if (part.size() < wanted) {
      span_left_ = 0;  // the file ends inside the page
      continues_ = false;
      break;
    }
  }
  return bytes;
}

bool OggPacketReader::Skip(std::uint64_t count) {
  while (count > 0) {
    if (span_left_ == 0 && !NextPage()) return false;
    // Skip only moves the offset and reads nothing, so it does not notice a file that ends inside
    // the page.
    const std::uint64_t step = std::min(span_left_, count);
    span_position_ += step;
    span_left_ -= step;
    count -= step;
  }
  return true;
}

}  // namespace orvalin
