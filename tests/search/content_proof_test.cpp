#include "search/content_proof.h"

#include <gtest/gtest.h>

namespace orvalin {
namespace {

TEST(ContentProofFold, KeepsEqualityOfProofsUnderAKeyOfItsOwn) {
  CheckDigest a, b;
  a.bytes.fill(1);
  b = a;
  b.bytes[31] = 2;  // differs only past the 16 bytes that are kept
  const ContentProofFold fold;
  EXPECT_EQ(fold(a), fold(a));
  EXPECT_NE(fold(a), fold(b));
  // Another search folds under another key: nothing can be aimed at in advance.
  EXPECT_NE(ContentProofFold()(a), fold(a));
}

}  // namespace
}  // namespace orvalin
