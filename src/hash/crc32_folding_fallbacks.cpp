// Stand-ins for the carry-less multiplication paths on architectures without
// them. The dispatch never calls them there (the CPU features read false); they
// only let the dispatch and the tests link everywhere.
#include "hash/crc32.h"

namespace orvalin::crc32 {

#if !defined(__x86_64__) && !defined(__i386__)
std::uint32_t UpdateMsbFirstFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return UpdateMsbFirstPortable(reg, data, length);
}
std::uint32_t UpdateReflectedFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return UpdateReflectedPortable(reg, data, length);
}
#endif

#if !defined(__x86_64__)
std::uint32_t UpdateMsbFirstWideFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return UpdateMsbFirstPortable(reg, data, length);
}
std::uint32_t UpdateReflectedWideFolding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return UpdateReflectedPortable(reg, data, length);
}
std::uint32_t UpdateMsbFirstAvx512Folding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return UpdateMsbFirstPortable(reg, data, length);
}
std::uint32_t UpdateReflectedAvx512Folding(std::uint32_t reg, const std::uint8_t* data, std::size_t length) {
  return UpdateReflectedPortable(reg, data, length);
}
#endif

}  // namespace orvalin::crc32
