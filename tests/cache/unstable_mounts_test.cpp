/*
 * Checks that mountinfo text is parsed into the set of devices whose files the digest cache must
 * leave alone, and that the cache obeys that set. The parse test feeds a fixed table with an ext4
 * root, vfat, sshfs, nfs4 and exfat mounts plus a malformed line. The cache test builds a
 * SearchDigestMemory with the parsed set, then checks that a digest is recalled for a file on the
 * root device but not for one on the vfat device.
 */
#include "cache/unstable_mounts.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include "cache/search_digest_memory.h"
#include "support/temp_dir.h"

namespace orvalin {
namespace {

// Each line follows the kernel mountinfo layout: the third field is major:minor, the fifth is the
// mount point with a space written as \040, and the type follows the lone dash. The last line has
// none of these fields.
constexpr char kMountInfo[] =
    "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
    "40 22 8:17 / /media/card rw,relatime shared:20 - vfat /dev/sdb1 rw,fmask=0022\n"
    "41 22 0:52 / /home/me/remote\\040share rw,nosuid - fuse.sshfs me@host: rw\n"
    "42 22 0:53 / /mnt/nas rw - nfs4 nas:/export rw\n"
    "43 22 8:33 / /mnt/usb rw - exfat /dev/sdc1 rw\n"
    "garbage line\n";

TEST(UnstableMounts, FatFuseAndNetworkMountsAreNamedByDeviceAndPlace) {
  const UnstableMounts mounts = UnstableMounts::Parse(kMountInfo);
  EXPECT_FALSE(mounts.Contains(makedev(254, 1)));
  for (auto [major, minor] : {std::pair{8u, 17u}, {0u, 52u}, {0u, 53u}, {8u, 33u}})
    EXPECT_TRUE(mounts.Contains(makedev(major, minor))) << major << ":" << minor;
  // Four entries: neither the malformed line nor the ext4 root adds one, and entry 1 is the sshfs
  // mount with its \040 turned back into a space.
  ASSERT_EQ(mounts.mounts().size(), 4u);
  EXPECT_EQ(mounts.mounts()[1].mount_point, "/home/me/remote share");
  EXPECT_EQ(mounts.mounts()[1].type, "fuse.sshfs");
}

TEST(UnstableMounts, TheCacheNeitherAnswersForNorStoresFilesThere) {
  testing::TempDir dir;
  SearchDigestMemory memory(DigestCacheSettings{dir.Join("cache"), {}}, UnstableMounts::Parse(kMountInfo));
  // One hour back, in nanoseconds (3.6e12), used as both file times in the question below.
  const std::int64_t long_ago = FileClockNanoseconds() - 3'600'000'000'000;
  auto remember = [&](std::uint64_t device) {
    DigestToRemember entry;
    entry.question.file = {device, 7, 10, long_ago, long_ago};
    entry.question.compared_length = 10;
    entry.digest.text = "$ 01";
    entry.read_started_ns = FileClockNanoseconds();
    memory.Remember({&entry, 1});
    memory.Flush();
    // Remember, Flush, then Recall the same question; true means the cache handed a digest back.
    return memory.Recall({&entry.question, 1}).front().has_value();
  };
  EXPECT_TRUE(remember(makedev(254, 1)));
  EXPECT_FALSE(remember(makedev(8, 17)));
}

}  // namespace
}  // namespace orvalin
