// Reads one Ogg packet as a flat run of bytes, following it from the page it
// starts on across the pages that continue it, and stopping where its lacing
// says it ends. Nothing outside the source is read; a broken page simply ends
// the packet. One object per thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tags/byte_source.h"

namespace orvalin {

inline constexpr std::size_t kOggPageHeaderSize = 27;

class OggPacketReader {
 public:
  // `page_start`: the page whose first packet is to be read.
  OggPacketReader(ByteSource& source, std::uint64_t page_start);

  // Up to `count` further bytes of the packet; fewer where it ends.
  std::string Read(std::size_t count);
  // Passes over `count` bytes; false when the packet ended first.
  bool Skip(std::uint64_t count);

 private:
  // Moves to the packet's part on the next page; false when there is none.
  bool NextPage();
  // Takes the part of the packet that begins at the body of the page at
  // `page_start`; false when no valid page lies there.
  bool EnterPage(std::uint64_t page_start, bool continuation);

  ByteSource& source_;
  std::uint64_t span_position_ = 0;  // file offset of the next unread byte
  std::uint64_t span_left_ = 0;      // bytes of the packet left on this page
  std::uint64_t next_page_ = 0;
  bool continues_ = false;  // the packet goes on past this page
};

}  // namespace orvalin
