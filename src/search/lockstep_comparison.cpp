#include "search/lockstep_comparison.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "hash/file_digest.h"
#include "hash/hash_engine.h"
#include "platform/unique_fd.h"

namespace orvalin {
namespace {

// Long enough that the wide CRC paths run (crc32.cpp) and a read call costs
// little beside its bytes; the buffers are kept per thread, since fresh ones
// cost a page fault every 4 KB.
constexpr std::size_t kBlockSize = std::size_t{512} << 10;

struct Member {
  UniqueFd fd{-1};
  std::uint8_t* buffer = nullptr;  // a kBlockSize buffer of the thread's
  HashContext context;
  bool active = false;  // opened, read without fault so far
};

bool ReadFully(int fd, std::uint8_t* buffer, std::size_t length, std::uint64_t position) {
  while (length > 0) {
    const ssize_t got = ::pread(fd, buffer, length, static_cast<off_t>(position));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the file ended early
    buffer += got;
    length -= static_cast<std::size_t>(got);
    position += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace

LockstepResult CompareInLockstep(std::span<const std::string> paths, std::uint64_t length,
                                 std::int64_t content_limit, HashAlgorithm algorithm, bool want_keys,
                                 const std::atomic<bool>* stop, bool stop_unmatched, bool want_states) {
  const std::size_t count = paths.size();
  LockstepResult result;
  result.files.resize(count);
  std::vector<Member> members(count);
  thread_local std::vector<std::unique_ptr<std::uint8_t[]>> buffers;
  while (buffers.size() < count)
    buffers.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize));
  for (std::size_t i = 0; i < count; ++i) {
    LockstepFile& file = result.files[i];
    Member& member = members[i];
    std::uint64_t size = 0;
    member.fd.Reset(OpenRegularFile(paths[i], size));
    if (member.fd.get() < 0) {
      file.status = HashStatus::kOpenFailed;
      continue;
    }
    const std::uint64_t now_length =
        content_limit > 0 ? std::min(size, static_cast<std::uint64_t>(content_limit) + 1) : size;
    if (now_length != length) {
      file.status = HashStatus::kReadFailed;
      file.size_changed = true;
      continue;
    }
    if (want_keys) {
      file.status = HashInit(&member.context, algorithm);
      if (file.status != HashStatus::kOk) continue;
    }
    ::posix_fadvise(member.fd.get(), 0, static_cast<off_t>(length), POSIX_FADV_SEQUENTIAL);
    member.buffer = buffers[i].get();
    member.active = true;
  }

  // Runs are renumbered as they split: after each block, members of one run
  // whose bytes differ go to new runs. `first_of_run` holds, per run, the
  // member that the others of the run were compared with in this block.
  std::vector<std::uint32_t> first_of_run;
  std::uint32_t run_count = 1;
  for (std::uint64_t position = 0; position < length; position += kBlockSize) {
    if (stop && stop->load(std::memory_order_relaxed)) {
      result.stopped = true;
      return result;
    }
    const std::size_t block =
        static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, length - position));
    for (std::size_t i = 0; i < count; ++i) {
      Member& member = members[i];
      if (!member.active) continue;
      if (!ReadFully(member.fd.get(), member.buffer, block, position)) {
        member.active = false;
        result.files[i].status = HashStatus::kReadFailed;
        continue;
      }
      if (want_keys) HashUpdate(&member.context, member.buffer, block);
    }
    // Split: each active member joins the first run, among those its old run
    // became in this block, whose first member has the same bytes.
    const std::uint32_t old_runs = run_count;
    first_of_run.assign(old_runs, UINT32_MAX);
    std::vector<std::vector<std::uint32_t>> offspring(old_runs);  // runs each old run became
    for (std::size_t i = 0; i < count; ++i) {
      if (!members[i].active) continue;
      const std::uint32_t old = result.files[i].run;
      std::uint32_t chosen = UINT32_MAX;
      for (std::uint32_t candidate : offspring[old]) {
        const std::size_t head = first_of_run[candidate];
        if (std::memcmp(members[head].buffer, members[i].buffer, block) == 0) {
          chosen = candidate;
          break;
        }
      }
      if (chosen == UINT32_MAX) {
        // The first member of an old run keeps its number; later differing ones open new runs.
        chosen = offspring[old].empty() ? old : run_count++;
        if (chosen >= first_of_run.size()) first_of_run.resize(chosen + 1, UINT32_MAX);
        first_of_run[chosen] = static_cast<std::uint32_t>(i);
        offspring[old].push_back(chosen);
      }
      result.files[i].run = chosen;
    }
    if (!stop_unmatched) continue;
    std::vector<std::uint32_t> members_of_run(run_count, 0);
    std::size_t active = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (members[i].active) ++members_of_run[result.files[i].run];
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (!members[i].active) continue;
      if (members_of_run[result.files[i].run] == 1) {
        members[i].active = false;
        result.files[i].unmatched = true;
      } else {
        ++active;
      }
    }
    if (active == 0) break;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!members[i].active) continue;
    if (want_keys) result.files[i].status = HashFinal(&members[i].context, result.files[i].text);
    if (want_states) result.files[i].state = ReadOpenFileState(members[i].fd.get());
  }
  return result;
}

}  // namespace orvalin
