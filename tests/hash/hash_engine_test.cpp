/*
 * Tests the hash engine through its C-style calls. HashInit prepares a HashContext for an
 * algorithm, HashUpdate feeds bytes, and HashFinal writes the lowercase hex text and ends the
 * context until the next HashInit. The Digest helpers run that sequence and check each status, so
 * the tests can compare texts across published vectors, piecewise input and concurrent threads.
 * The remaining tests pin the statuses for null, uninitialized, finished and unknown contexts, the
 * error texts, hex formatting and the mapping between algorithms, list indices and names.
 */
#include "hash/hash_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "hash/hex_digits.h"

namespace orvalin {
namespace {

// Feeds each piece in turn to one context; text starts as a marker, so a Final that wrote nothing
// would show in the result.
std::string Digest(HashAlgorithm algorithm, const std::vector<std::string_view>& pieces) {
  HashContext context;
  EXPECT_EQ(HashInit(&context, algorithm), HashStatus::kOk);
  for (std::string_view piece : pieces)
    EXPECT_EQ(HashUpdate(&context, piece.data(), piece.size()), HashStatus::kOk);
  std::string text = "untouched";
  EXPECT_EQ(HashFinal(&context, text), HashStatus::kOk);
  return text;
}

std::string Digest(HashAlgorithm algorithm, std::string_view input) {
  return Digest(algorithm, std::vector<std::string_view>{input});
}

struct Vector {
  HashAlgorithm algorithm;
  std::string_view input;
  std::string_view digest;
};

// One million 'a' characters, the long input of several published vectors.
const std::string kMillionA(1000000, 'a');
// 56 bytes: the length padding needs a second block.
constexpr std::string_view k448Bits = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 80 digit characters, exactly five 16-byte MD2 blocks.
constexpr std::string_view k80Digits =
    "12345678901234567890123456789012345678901234567890123456789012345678901234567890";

// Published test values of each algorithm, in the engine's text form.
const Vector kVectors[] = {
    {HashAlgorithm::kAdler32, "abc", "024d0127"},
    {HashAlgorithm::kAdler32, "", "00000001"},
    {HashAlgorithm::kAdler32, "123456789", "091e01de"},
    {HashAlgorithm::kCrc32, "abc", "73bb8c64"},
    {HashAlgorithm::kCrc32, "", "00000000"},
    {HashAlgorithm::kCrc32, "123456789", "181989fc"},
    {HashAlgorithm::kCrc32b, "abc", "c2412435"},
    {HashAlgorithm::kCrc32b, "", "00000000"},
    {HashAlgorithm::kCrc32b, "123456789", "2639f4cb"},
    {HashAlgorithm::kMd2, "abc", "da853b0d3f88d99b30283a69e6ded6bb"},
    {HashAlgorithm::kMd2, "", "8350e5a3e24c153df2275c9f80692773"},
    {HashAlgorithm::kMd2, "message digest", "ab4f496bfb2a530b219ff33031fe06b0"},
    {HashAlgorithm::kMd2, "abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b"},
    {HashAlgorithm::kMd2, k80Digits, "d5976f79d83d3a0dc9806c3c66f3efd8"},  // whole blocks: a block of padding
    {HashAlgorithm::kMd4, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
    {HashAlgorithm::kMd4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
    {HashAlgorithm::kMd4, "message digest", "d9130a8164549fe818874806e1c7014b"},
    {HashAlgorithm::kMd4, k80Digits, "e33b4ddc9c38f2199c3e7b164fcc0536"},
    {HashAlgorithm::kMd5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {HashAlgorithm::kMd5, "", "d41d8cd98f00b204e9800998ecf8427e"},
    {HashAlgorithm::kMd5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {HashAlgorithm::kMd5, k80Digits, "57edf4a22be3c955ac49da2e2107b67a"},
    {HashAlgorithm::kMd5, kMillionA, "7707d6ae4e027c70eea2a935c2296f21"},
    {HashAlgorithm::kSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {HashAlgorithm::kSha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {HashAlgorithm::kSha1, k448Bits, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {HashAlgorithm::kSha1, kMillionA, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {HashAlgorithm::kRipemd128, "abc", "c14a12199c66e4ba84636b0f69144c77"},
    {HashAlgorithm::kRipemd128, "", "cdf26213a150dc3ecb610f18f6b38b46"},
    {HashAlgorithm::kRipemd128, "message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
    {HashAlgorithm::kRipemd128, k448Bits, "a1aa0689d0fafa2ddc22e88b49133a06"},
    {HashAlgorithm::kRipemd160, "abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {HashAlgorithm::kRipemd160, "", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
    {HashAlgorithm::kRipemd160, "message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
    {HashAlgorithm::kRipemd160, k448Bits, "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
    {HashAlgorithm::kRipemd160, kMillionA, "52783243c1697bdbe16d37f97f68f08325dc1528"},
    {HashAlgorithm::kHaval128, "", "c68f39913f901f3ddf44c707357a7d70"},
    {HashAlgorithm::kHaval160, "", "d353c3ae22a25401d257643836d7231a9a95f953"},
    {HashAlgorithm::kHaval192, "", "e9c48d7903eaf2a91c5b350151efcb175c0fc82de2289a4e"},
    {HashAlgorithm::kTiger192, "abc", "f258c1e88414ab2a527ab541ffc5b8bf935f7b951c132951"},
    {HashAlgorithm::kTiger160, "abc", "f258c1e88414ab2a527ab541ffc5b8bf935f7b95"},
    {HashAlgorithm::kTiger128, "abc", "f258c1e88414ab2a527ab541ffc5b8bf"},
    {HashAlgorithm::kTiger192, "", "24f0130c63ac933216166e76b1bb925ff373de2d49584e7a"},
    {HashAlgorithm::kTiger192, "Tiger", "9f00f599072300dd276abb38c8eb6dec37790c116f9d2bdf"},
};

// Each mismatch names the algorithm, the first 20 input characters and the input length.
TEST(HashEngine, PublishedVectors) {
  for (const Vector& v : kVectors) {
    EXPECT_EQ(Digest(v.algorithm, v.input), v.digest)
        << HashAlgorithmName(v.algorithm) << " of " << v.input.substr(0, 20) << " (" << v.input.size()
        << " bytes)";
  }
}

TEST(HashEngine, EveryAlgorithmGivesTextOfItsLength) {
  for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    const std::string text = Digest(algorithm, "abc");
    // HashDigestLength counts hex characters, not bytes, and the text may hold only lowercase hex
    // digits.
    EXPECT_EQ(static_cast<int>(text.size()), HashDigestLength(algorithm)) << HashAlgorithmName(algorithm);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
  }
}

TEST(HashEngine, HavalLengthsAreFoldedSeparately) {
  // The 128-bit text not being the head of the 160-bit one shows the shorter HAVAL outputs are not
  // truncations of the longer; the Tiger vectors above, by contrast, are prefixes of one another.
  const std::string h128 = Digest(HashAlgorithm::kHaval128, "abc");
  const std::string h160 = Digest(HashAlgorithm::kHaval160, "abc");
  const std::string h192 = Digest(HashAlgorithm::kHaval192, "abc");
  EXPECT_NE(h160.substr(0, 32), h128);
  EXPECT_NE(h192.substr(0, 40), h160);
}

// Pieces that straddle every block size in use (16, 64, 128) and the fast CRC
// threshold, against the same bytes in one call.
TEST(HashEngine, StreamingInPiecesEqualsOneCall) {
  std::string data(5000, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131 + 7) % 251);
  // Sizes on and beside 16, 64 and 128, plus a few larger, cycled over 5000 bytes so pieces start
  // at many offsets within a block.
  const std::vector<std::size_t> piece_sizes = {1,  3,  15,  16,  17,  55,  56,  63,
                                                64, 65, 127, 128, 129, 300, 1000};
  for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    EXPECT_EQ(Digest(algorithm, std::vector<std::string_view>{"a", "bc"}), Digest(algorithm, "abc"))
        << HashAlgorithmName(algorithm);
    std::vector<std::string_view> pieces;
    std::string_view rest = data;
    // Cuts rest with the sizes in turn, the last piece taking whatever remains.
    for (std::size_t i = 0; !rest.empty(); ++i) {
      const std::size_t size = std::min(piece_sizes[i % piece_sizes.size()], rest.size());
      pieces.push_back(rest.substr(0, size));
      rest.remove_prefix(size);
    }
    pieces.insert(pieces.begin() + 3, std::string_view());  // an empty update changes nothing
    EXPECT_EQ(Digest(algorithm, pieces), Digest(algorithm, data)) << HashAlgorithmName(algorithm);
  }
}

// No shared mutable state: threads digesting at once (the first use of the
// lazily built tables included) all get the single-thread answers.
TEST(HashEngine, ThreadsDigestAtOnce) {
  // The threads run before the single-thread answers are computed, so they are the first users of
  // any lazily built tables.
  const std::string data(100000, 'q');
  std::vector<std::string> expected;
  std::vector<std::vector<std::string>> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&data, &result] {
      for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) result.push_back(Digest(algorithm, data));
    });
  }
  for (auto& thread : threads) thread.join();
  for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) expected.push_back(Digest(algorithm, data));
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST(HashEngine, ContextErrors) {
  std::string text = "kept";
  EXPECT_EQ(HashInit(nullptr, HashAlgorithm::kMd5), HashStatus::kNullContext);
  EXPECT_EQ(HashUpdate(nullptr, "a", 1), HashStatus::kNullContext);
  EXPECT_EQ(HashFinal(nullptr, text), HashStatus::kNullContext);

  HashContext context;
  // A default context has no state, so Update fails as invalid.
  EXPECT_EQ(HashUpdate(&context, "a", 1), HashStatus::kInvalidContext);
  context.algorithm = HashAlgorithm::kMd5;
  // Setting the algorithm by hand without HashInit still leaves no state.
  EXPECT_EQ(HashFinal(&context, text), HashStatus::kInvalidContext);

  ASSERT_EQ(HashInit(&context, HashAlgorithm::kMd5), HashStatus::kOk);
  // A null pointer with zero length is an empty update; with a nonzero length it fails as a read,
  // and the MD5 of empty input afterwards shows the failed call fed nothing.
  EXPECT_EQ(HashUpdate(&context, nullptr, 0), HashStatus::kOk);
  EXPECT_EQ(HashUpdate(&context, nullptr, 5), HashStatus::kReadFailed);
  EXPECT_EQ(HashFinal(&context, text), HashStatus::kOk);
  EXPECT_EQ(text, "d41d8cd98f00b204e9800998ecf8427e");
  // Finished: the state is gone until the next HashInit.
  EXPECT_EQ(HashUpdate(&context, "a", 1), HashStatus::kInvalidContext);
  EXPECT_EQ(HashFinal(&context, text), HashStatus::kInvalidContext);
  // Reinitializing with another algorithm after the finish gives a usable context again.
  ASSERT_EQ(HashInit(&context, HashAlgorithm::kCrc32b), HashStatus::kOk);
  EXPECT_EQ(HashUpdate(&context, "abc", 3), HashStatus::kOk);
  EXPECT_EQ(HashFinal(&context, text), HashStatus::kOk);
  EXPECT_EQ(text, "c2412435");
}

TEST(HashEngine, UnknownIdsAnswerStatusOne) {
  // Ids outside the named algorithms, up to the largest 32-bit value.
  for (std::uint32_t id : {0u, 256u, 263u, 267u, 268u, 270u, 271u, 272u, 278u, 0xFFFFFFFFu}) {
    HashContext context;
    const auto algorithm = static_cast<HashAlgorithm>(id);
    EXPECT_EQ(HashInit(&context, algorithm), HashStatus::kUnknownHashType) << id;
    // Init records the id even when it fails and leaves no state; Final then reports the unknown
    // type rather than an invalid context, and leaves text unchanged.
    EXPECT_EQ(context.algorithm, algorithm);
    EXPECT_FALSE(context.state);
    std::string text = "kept";
    EXPECT_EQ(HashFinal(&context, text), HashStatus::kUnknownHashType);
    EXPECT_EQ(text, "kept");
  }
}

TEST(HashEngine, PassesAreThreeForHavalAndTiger) {
  for (HashAlgorithm algorithm : kHashAlgorithmsInListOrder) {
    HashContext context;
    ASSERT_EQ(HashInit(&context, algorithm), HashStatus::kOk);
    const std::string_view name = HashAlgorithmName(algorithm);
    const bool three = name.starts_with("HAVAL") || name.starts_with("TIGER");
    // passes is 3 for the HAVAL and TIGER names and 0 for every other algorithm.
    EXPECT_EQ(context.passes, three ? 3 : 0) << name;
  }
}

TEST(HashEngine, ErrorTexts) {
  // Codes 0 to 6 have their own texts; any other code, up to the largest 32-bit value, falls back
  // to Unknown error.
  const std::pair<std::uint32_t, std::string_view> cases[] = {
      {0, "No error"},
      {1, "Unknown hash type"},
      {2, "Hash context is null"},
      {3, "Invalid hash context"},
      {4, "Could not read file"},
      {5, "Could not open file"},
      {6, "Hash test failed"},
      {7, "Unknown error"},
      {4294967295u, "Unknown error"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(HashErrorText(code), text) << code;
  // The status overload gives the same text as its numeric code, 5 here.
  EXPECT_EQ(HashErrorText(HashStatus::kOpenFailed), "Could not open file");
}

TEST(HashEngine, AppendHexDigitsPadsAndAppends) {
  std::string text = "x";
  // Pads with zeros to the requested width, writes lowercase and appends after the existing text.
  AppendHexDigits(text, 0xAB, 8);
  EXPECT_EQ(text, "x000000ab");
  text.clear();
  AppendHexDigits(text, 0x0123456789ABCDEFull, 16);
  EXPECT_EQ(text, "0123456789abcdef");
  text.clear();
  // A width narrower than the value keeps only its low digits: 0x1F at width 1 gives f.
  AppendHexDigits(text, 0x1F, 1);
  EXPECT_EQ(text, "f");
}

TEST(HashAlgorithmNames, ListOrderNamesAndLookups) {
  EXPECT_EQ(HashAlgorithmFromListIndex(0), HashAlgorithm::kAdler32);
  EXPECT_EQ(HashAlgorithmFromListIndex(14), HashAlgorithm::kTiger192);
  // Indices outside the list fall back to CRC-32 rather than failing.
  for (int index : {-1, 15, 1000}) EXPECT_EQ(HashAlgorithmFromListIndex(index), HashAlgorithm::kCrc32);
  EXPECT_EQ(HashAlgorithmFromName("ripe-md160"), HashAlgorithm::kRipemd160);
  // Name lookup ignores case and answers empty for an unsupported or empty name.
  EXPECT_EQ(HashAlgorithmFromName("crc32B"), HashAlgorithm::kCrc32b);
  EXPECT_FALSE(HashAlgorithmFromName("SHA256"));
  EXPECT_FALSE(HashAlgorithmFromName(""));
  EXPECT_EQ(HashAlgorithmName(HashAlgorithm::kRipemd128), "RIPE-MD128");
  // An unknown id has an empty name.
  EXPECT_EQ(HashAlgorithmName(static_cast<HashAlgorithm>(263)), "");
  // For every listed algorithm, index lookup and name lookup each invert the other.
  for (int i = 0; i < kHashAlgorithmCount; ++i) {
    EXPECT_EQ(HashAlgorithmListIndex(HashAlgorithmFromListIndex(i)), i);
    EXPECT_EQ(HashAlgorithmFromName(HashAlgorithmName(kHashAlgorithmsInListOrder[i])),
              kHashAlgorithmsInListOrder[i]);
  }
}

}  // namespace
}  // namespace orvalin
