/*
 * Records cleanups and their per-file steps in an SQLite database, with a nesting depth so that a
 * step begun outside any cleanup gets a cleanup row of its own. Each public CleanupJournal method
 * takes the store's mutex and forwards to Store, which owns the connection and five prepared
 * statements reused for every write. A step is inserted in state 0 (intent) and later updated to 1
 * (done) or another state. A cleanup row is inserted by its first step, then marked ended at the
 * end, or deleted when no step acted. File states travel as little-endian blobs built by PackState
 * and read back by UnpackState; a code IsDamagedCode accepts sets the file aside and reopens an
 * empty one, while other errors only make the call fail.
 */
#include "journal/cleanup_journal.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "cache/sqlite_handles.h"

namespace orvalin {

namespace {

constexpr int kSchemaVersion = 1;
// How long a statement waits on another connection's lock before it gives up with a busy code.
constexpr int kBusyMilliseconds = 5000;
// Used by Prune to turn keep_days into a cutoff on the started column; 90 days is 7.776e15 ns,
// well inside int64.
constexpr std::int64_t kNanosecondsPerDay = std::int64_t{86400} * 1'000'000'000;

// One row per cleanup and one per step; paths and packed states are BLOBs, so any byte sequence in
// a file name survives, and the index serves the per-cleanup queries ordered by step id.
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS cleanups("
    " id INTEGER PRIMARY KEY, started INTEGER NOT NULL, action INTEGER NOT NULL,"
    " ended INTEGER NOT NULL DEFAULT 0, pid INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS steps("
    " id INTEGER PRIMARY KEY, cleanup INTEGER NOT NULL, state INTEGER NOT NULL, action INTEGER NOT NULL,"
    " path BLOB NOT NULL, kept BLOB NOT NULL, target BLOB NOT NULL, trash_dir BLOB NOT NULL,"
    " trash_name BLOB NOT NULL, before BLOB NOT NULL, after BLOB NOT NULL, size INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS steps_of_cleanup ON steps(cleanup, id);";

// RETURNING id lets RunOnce read the new row's id from the single result row.
constexpr const char* kInsertCleanupSql =
    "INSERT INTO cleanups(started, action, pid) VALUES(?1, ?2, ?3) RETURNING id";
// Every step starts in state 0 (intent); ?10 is the size before the step, which kListSql adds up
// into bytes.
constexpr const char* kInsertStepSql =
    "INSERT INTO steps(cleanup, state, action, path, kept, target, trash_dir, trash_name, before, after, "
    "size)"
    " VALUES(?1, 0, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) RETURNING id";
// Marks a step done and stores what it produced: the final target and the packed after-state.
constexpr const char* kDoneSql = "UPDATE steps SET state = 1, target = ?2, after = ?3 WHERE id = ?1";
constexpr const char* kStateSql = "UPDATE steps SET state = ?2 WHERE id = ?1";
// ended = 1 is what separates a finished cleanup from one that is running or was interrupted.
constexpr const char* kEndSql = "UPDATE cleanups SET ended = 1 WHERE id = ?1";
// Per cleanup, states 0, 1 and 3 count as files and their sizes as bytes; column 7 counts undone
// steps and column 8 steps still done or unconfirmed. The LEFT JOIN with coalesce gives 0 for a
// cleanup without steps; List appends the WHERE, GROUP BY and ORDER BY.
constexpr const char* kListSql =
    "SELECT c.id, c.started, c.action, c.ended, c.pid,"
    " coalesce(sum(s.state IN (0, 1, 3)), 0), coalesce(sum(CASE WHEN s.state IN (0, 1, 3) THEN s.size END), "
    "0),"
    " coalesce(sum(s.state = 3), 0), coalesce(sum(s.state IN (0, 1)), 0)"
    " FROM cleanups c LEFT JOIN steps s ON s.cleanup = c.id";
// Columns in the order Entries reads them by index; the size column is not read back.
constexpr const char* kEntriesSql =
    "SELECT id, state, action, path, kept, target, trash_dir, trash_name, before, after FROM steps"
    " WHERE cleanup = ?1 ORDER BY id";

// A file state as one blob: fixed little-endian fields, then the digest and
// the attributes, each behind its length. Only this file reads and writes it.
void PutNumber(std::string& out, std::uint64_t value) {
  // Writes the 8 bytes lowest first, so 258 becomes 02 01 00 00 00 00 00 00.
  for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

void PutBytes(std::string& out, const std::string& bytes) {
  // The length goes first so Reader::Bytes knows where the field ends, even when it holds zero
  // bytes.
  PutNumber(out, bytes.size());
  out += bytes;
}

// Nine 8-byte fields (device, inode, size, three times, mode, owner, group), then the digest, then
// the attribute count and each name and value; negative times survive the cast to uint64 and back
// unchanged.
std::string PackState(const JournalFileState& state) {
  std::string out;
  for (std::uint64_t field :
       {state.device, state.inode, static_cast<std::uint64_t>(state.size),
        static_cast<std::uint64_t>(state.modified_ns), static_cast<std::uint64_t>(state.accessed_ns),
        static_cast<std::uint64_t>(state.changed_ns), std::uint64_t{state.mode}, std::uint64_t{state.owner},
        std::uint64_t{state.group}})
    PutNumber(out, field);
  PutBytes(out, state.digest);
  // The count precedes the pairs so UnpackState knows how many to read; an empty map writes only a
  // zero.
  PutNumber(out, state.attributes.size());
  for (const auto& [name, value] : state.attributes) {
    PutBytes(out, name);
    PutBytes(out, value);
  }
  return out;
}

// Reads PackState's layout from a borrowed string, which must outlive the Reader. A short read
// sets ok_ false, jumps to the end and yields 0 or an empty string, so every later read fails as
// well instead of running past the end.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  std::uint64_t Number() {
    // Compared as the remaining count, which cannot wrap because at_ never passes the size.
    if (bytes_.size() - at_ < 8) {
      at_ = bytes_.size();
      ok_ = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
      value |= std::uint64_t{static_cast<unsigned char>(bytes_[at_ + i])} << (8 * i);
    at_ += 8;
    return value;
  }
  std::string Bytes() {
    const std::uint64_t length = Number();
    // A length beyond what remains, such as a corrupted huge number, fails rather than reading
    // past the end.
    if (length > bytes_.size() - at_) {
      ok_ = false;
      at_ = bytes_.size();
      return {};
    }
    std::string out = bytes_.substr(at_, length);
    at_ += length;
    return out;
  }
  bool ok() const { return ok_; }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// An empty blob gives a default-constructed state; a truncated one keeps the fields read before
// the cut and zeros after it.
JournalFileState UnpackState(const std::string& bytes) {
  JournalFileState state;
  if (bytes.empty()) return state;
  Reader in(bytes);
  state.device = in.Number();
  state.inode = in.Number();
  state.size = static_cast<std::int64_t>(in.Number());
  state.modified_ns = static_cast<std::int64_t>(in.Number());
  state.accessed_ns = static_cast<std::int64_t>(in.Number());
  state.changed_ns = static_cast<std::int64_t>(in.Number());
  state.mode = static_cast<std::uint32_t>(in.Number());
  state.owner = static_cast<std::uint32_t>(in.Number());
  state.group = static_cast<std::uint32_t>(in.Number());
  state.digest = in.Bytes();
  // Stops at the first failed read, so a damaged huge count ends as soon as the bytes run out; a
  // pair is kept only when both parts were read.
  for (std::uint64_t count = in.Number(); in.ok() && count > 0; --count) {
    std::string name = in.Bytes();
    std::string value = in.Bytes();
    if (in.ok()) state.attributes.emplace(std::move(name), std::move(value));
  }
  return state;
}

std::int64_t SystemNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Signal 0 only probes for the process: success, or EPERM for a process owned by another user,
// means it exists. A pid of 0 or less is never probed, since kill would then address a process
// group.
bool ProcessRuns(std::int64_t pid) {
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::string DefaultJournalFolder() {
  const char* state_home = std::getenv("XDG_STATE_HOME");
  // Only an absolute $XDG_STATE_HOME counts, as the XDG base directory rules require; a relative
  // one falls back to $HOME.
  if (state_home && *state_home == '/') return std::string(state_home) + "/Orvalin/";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.local/state/Orvalin/";
  return {};
}

// A number outside the enum, such as one read back from the database, gives "unknown".
const char* JournalActionName(JournalAction action) {
  switch (action) {
    case JournalAction::kDelete:
      return "delete";
    case JournalAction::kTrash:
      return "trash";
    case JournalAction::kCopy:
      return "copy";
    case JournalAction::kMove:
      return "move";
    case JournalAction::kHardLink:
      return "hardlink";
    case JournalAction::kSymbolicLink:
      return "symlink";
    case JournalAction::kClone:
      return "reflink";
    case JournalAction::kRename:
      return "rename";
  }
  return "unknown";
}

const char* CleanupStateName(CleanupState state) {
  switch (state) {
    case CleanupState::kDone:
      return "done";
    case CleanupState::kRunning:
      return "running";
    case CleanupState::kInterrupted:
      return "interrupted";
    case CleanupState::kUndone:
      return "undone";
    case CleanupState::kPartlyUndone:
      return "partly undone";
  }
  return "unknown";
}

// Holds the connection and the cleanup nesting state; every method expects the caller to hold
// `mutex`. depth_ counts nested BeginCleanup calls and cleanup_ is the open cleanup's row id, 0
// until its first step is stored.
class CleanupJournal::Store {
 public:
  // Any failure here leaves the database closed, which makes Usable false and every other method a
  // no-op; the reason goes to the log once.
  explicit Store(CleanupJournalSettings settings) : settings_(std::move(settings)) {
    // Prune and BeginStep call the clock, so settings without one get the system clock.
    if (!settings_.clock) settings_.clock = SystemNanoseconds;
    if (settings_.folder.empty()) {
      Say("Journal not used: no state folder ($XDG_STATE_HOME or $HOME)");
      return;
    }
    std::string folder = settings_.folder;
    // folder is known not to be empty here, so back() is valid; the separator goes in before the
    // file name.
    if (folder.back() != '/') folder += '/';
    file_ = folder + kJournalFileName;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      Say("Journal not used: " + folder + ": " + error.message());
      return;
    }
    const int code = Open();
    // A damaged or foreign file is moved aside and replaced; any other failure only turns the
    // journal off.
    if (IsDamagedCode(code)) {
      SetAside(db_.LastError());
    } else if (code != SQLITE_OK) {
      Say("Journal not used: " + file_ + ": " + db_.LastError());
      Close();
    }
  }

  // Flushes unsynced commits before the connection goes.
  ~Store() {
    if (!db_.IsOpen()) return;
    Sync();
    Close();
  }

  // Locked by each CleanupJournal method around its call into Store.
  std::mutex mutex;

  bool Usable() const { return db_.IsOpen(); }
  const std::string& file() const { return file_; }

  // Only the outermost call sets the action; nested calls just deepen. The cleanup row waits for
  // the first step, so a cleanup without steps writes nothing.
  void BeginCleanup(JournalAction action) {
    if (depth_++ == 0) {
      action_ = action;
      cleanup_ = 0;
    }
  }

  void EndCleanup() {
    // An unmatched end is ignored, and only the end matching the outermost begin does any work.
    if (depth_ == 0 || --depth_ > 0) return;
    if (cleanup_ != 0 && Usable()) {
      // A cleanup none of whose steps acted is no cleanup: it leaves no record.
      std::int64_t acted = 0;
      const std::string id = std::to_string(cleanup_);
      if (Check(db_.QueryInt(
              ("SELECT count(*) FROM steps WHERE cleanup = " + id + " AND state IN (0, 1)").c_str(),
              acted)) &&
          acted == 0) {
        // No step is in state 0 or 1, for instance every one failed, so the steps and the cleanup
        // row are deleted together.
        Check(db_.Execute(
            ("DELETE FROM steps WHERE cleanup = " + id + "; DELETE FROM cleanups WHERE id = " + id).c_str()));
      } else {
        // end_ is prepared once; Bind, then RunOnce, which resets it for the next use.
        end_.Bind(1, cleanup_);
        Check(RunOnce(end_));
      }
      // Flushes when any step completed since the last flush, so an ended cleanup reaches the disk
      // now.
      Sync();
    }
    // Cleared even when the database calls failed, so the next cleanup gets a row of its own.
    cleanup_ = 0;
  }

  // Returns the step's row id, or 0 when nothing was recorded; StepDone and SetState ignore 0.
  std::int64_t BeginStep(const JournalStep& step) {
    if (!Usable()) return 0;
    // A step outside a cleanup is a cleanup of its own.
    const bool alone = depth_ == 0;
    // Opening a cleanup here makes depth_ 1 so the row below is created; it drops back to 0 once
    // the step is stored.
    if (alone) BeginCleanup(step.action);
    // First step of the cleanup: its row gets the start time, the action and this process id,
    // which List later uses to tell running from interrupted.
    if (cleanup_ == 0) {
      insert_cleanup_.Bind(1, settings_.clock());
      insert_cleanup_.Bind(2, static_cast<std::int64_t>(action_));
      insert_cleanup_.Bind(3, static_cast<std::int64_t>(::getpid()));
      if (!Check(RunOnce(insert_cleanup_, &cleanup_)) || cleanup_ == 0) return 0;
    }
    insert_step_.Bind(1, cleanup_);
    insert_step_.Bind(2, static_cast<std::int64_t>(step.action));
    insert_step_.Bind(3, step.path);
    insert_step_.Bind(4, step.kept);
    insert_step_.Bind(5, step.target);
    insert_step_.Bind(6, step.trashed.trash_dir);
    insert_step_.Bind(7, step.trashed.name);
    // Both states are packed now; StepDone rewrites the after-state once the operation has ended.
    insert_step_.Bind(8, PackState(step.before));
    insert_step_.Bind(9, PackState(step.after));
    // The size column holds the size before the step, which is what List adds up.
    insert_step_.Bind(10, step.before.size);
    std::int64_t id = 0;
    if (!Check(RunOnce(insert_step_, &id))) return 0;
    if (alone) depth_ = 0;  // the cleanup stays open for this step's end
    return id;
  }

  void StepDone(std::int64_t id, const JournalStep& step) {
    if (!Usable() || id == 0) return;
    done_.Bind(1, id);
    done_.Bind(2, step.target);
    done_.Bind(3, PackState(step.after));
    Check(RunOnce(done_));
    // Every kJournalSyncSteps completed steps, such as the 256th, force a checkpoint even inside a
    // long cleanup.
    if (++steps_since_sync_ >= kJournalSyncSteps) Sync();
    if (depth_ == 0 && cleanup_ != 0) {
      // The single step's own cleanup ends with it.
      depth_ = 1;
      EndCleanup();
    }
  }

  // Serves failures during a cleanup and undo results afterwards; only a failure ends a lone
  // step's cleanup, which EndCleanup then deletes since nothing acted.
  void SetState(std::int64_t id, StepState state) {
    if (!Usable() || id == 0) return;
    state_.Bind(1, id);
    state_.Bind(2, static_cast<std::int64_t>(state));
    Check(RunOnce(state_));
    if (depth_ == 0 && cleanup_ != 0 && state == StepState::kFailed) {
      depth_ = 1;
      EndCleanup();
    }
  }

  // only is 0 for every cleanup, otherwise the single id Find asks for.
  std::vector<CleanupSummary> List(std::int64_t only) {
    std::vector<CleanupSummary> out;
    if (!Usable()) return out;
    std::string sql = kListSql;
    sql += only ? " WHERE c.id = " + std::to_string(only) : std::string();
    sql += " GROUP BY c.id ORDER BY c.id DESC";
    SqliteStatement list;
    if (!Check(db_.Prepare(sql.c_str(), list))) return out;
    int code;
    // Rows come newest first; each becomes a summary whose state is chosen from the undone count,
    // the ended flag and the recorded process.
    while ((code = list.Step()) == SQLITE_ROW) {
      CleanupSummary summary;
      summary.id = list.Int(0);
      summary.started_ns = list.Int(1);
      summary.action = static_cast<JournalAction>(list.Int(2));
      const bool ended = list.Int(3) != 0;
      summary.files = list.Int(5);
      summary.bytes = list.Int(6);
      const std::int64_t undone = list.Int(7), left = list.Int(8);
      // Any undone step decides: with no done or unconfirmed step left it is kUndone, so 3 undone
      // and 0 left gives kUndone and 3 and 1 gives kPartlyUndone. An ended cleanup without undone
      // steps keeps the default kDone.
      if (undone > 0) {
        summary.state = left == 0 ? CleanupState::kUndone : CleanupState::kPartlyUndone;
      } else if (!ended) {
        // In this process only the cleanup open now runs; another's runs while that process lives.
        const std::int64_t pid = list.Int(4);
        const bool runs = pid == ::getpid() ? summary.id == cleanup_ : ProcessRuns(pid);
        summary.state = runs ? CleanupState::kRunning : CleanupState::kInterrupted;
      }
      out.push_back(summary);
    }
    // A loop that stops on an error code rather than SQLITE_DONE may set the file aside; the rows
    // read so far are still returned.
    Check(code);
    return out;
  }

  // Steps in id order, which is the order they were begun; an unknown cleanup yields an empty
  // list.
  std::vector<JournalEntry> Entries(std::int64_t cleanup) {
    std::vector<JournalEntry> out;
    if (!Usable()) return out;
    SqliteStatement entries;
    if (!Check(db_.Prepare(kEntriesSql, entries))) return out;
    entries.Bind(1, cleanup);
    int code;
    while ((code = entries.Step()) == SQLITE_ROW) {
      JournalEntry entry;
      entry.id = entries.Int(0);
      entry.state = static_cast<StepState>(entries.Int(1));
      entry.step.action = static_cast<JournalAction>(entries.Int(2));
      entry.step.path = entries.Bytes(3);
      entry.step.kept = entries.Bytes(4);
      entry.step.target = entries.Bytes(5);
      entry.step.trashed = {entries.Bytes(6), entries.Bytes(7)};
      // Packed states come back through UnpackState, which accepts empty or truncated blobs.
      entry.step.before = UnpackState(entries.Bytes(8));
      entry.step.after = UnpackState(entries.Bytes(9));
      out.push_back(std::move(entry));
    }
    Check(code);
    return out;
  }

  // Both deletes run in one immediate transaction so the tables empty together; on failure it
  // rolls back and returns false.
  bool Clear() {
    if (!Usable()) return false;
    if (!Check(db_.Execute("BEGIN IMMEDIATE; DELETE FROM steps; DELETE FROM cleanups; COMMIT;"))) {
      db_.Execute("ROLLBACK");
      return false;
    }
    // Truncating the WAL and vacuuming shrink the file; their results are ignored because the rows
    // are already gone.
    db_.Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    db_.Execute("VACUUM");
    return true;
  }

 private:
  void Say(const std::string& line) {
    if (settings_.log) settings_.log(line);
  }

  // Returns the first failing SQLite code; SQLITE_NOTADB marks a file of another layout for
  // SetAside.
  int Open() {
    int code = db_.Open(file_);
    if (code != SQLITE_OK) return code;
    db_.SetBusyTimeout(kBusyMilliseconds);
    // NORMAL: each commit reaches the file at once (a killed process loses
    // nothing); the log is flushed by Sync() in batches.
    if ((code = db_.Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;")) != SQLITE_OK)
      return code;
    std::int64_t version = 0;
    if ((code = db_.QueryInt("PRAGMA user_version", version)) != SQLITE_OK) return code;
    if (version != kSchemaVersion) {
      if (version != 0) return SQLITE_NOTADB;  // another layout: set aside like damage
      // Tables and version are written in one immediate transaction, so two processes opening at
      // once cannot both see version 0 half-created.
      std::string sql = "BEGIN IMMEDIATE; ";
      sql += kCreateSql;
      sql += "PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
      if ((code = db_.Execute(sql.c_str())) != SQLITE_OK) {
        db_.Execute("ROLLBACK");
        return code;
      }
    }
    // The five write statements are prepared once per connection and reused by every step.
    if ((code = db_.Prepare(kInsertCleanupSql, insert_cleanup_)) != SQLITE_OK ||
        (code = db_.Prepare(kInsertStepSql, insert_step_)) != SQLITE_OK ||
        (code = db_.Prepare(kDoneSql, done_)) != SQLITE_OK ||
        (code = db_.Prepare(kStateSql, state_)) != SQLITE_OK ||
        (code = db_.Prepare(kEndSql, end_)) != SQLITE_OK) {
      return code;
    }
    return Prune();
  }

  // Deletes cleanups started before now minus keep_days, their steps first; with keep_days 90 and
  // a clock at T the cutoff is T minus 7,776,000,000,000,000 ns.
  int Prune() {
    const std::string cutoff =
        std::to_string(settings_.clock() - std::int64_t{settings_.keep_days} * kNanosecondsPerDay);
    const std::string sql =
        "BEGIN IMMEDIATE; DELETE FROM steps WHERE cleanup IN (SELECT id FROM cleanups WHERE "
        "started < " +
        cutoff + "); DELETE FROM cleanups WHERE started < " + cutoff + "; COMMIT;";
    const int code = db_.Execute(sql.c_str());
    if (code == SQLITE_OK) return code;
    db_.Execute("ROLLBACK");
    // Only damage fails the open; any other error, such as a lock held elsewhere, leaves the old
    // records for a later open.
    return IsDamagedCode(code) ? code : SQLITE_OK;  // busy: pruned next time
  }

  // The statements are replaced by empty ones before the database closes, since they belong to
  // this connection.
  void Close() {
    insert_cleanup_ = SqliteStatement();
    insert_step_ = SqliteStatement();
    done_ = SqliteStatement();
    state_ = SqliteStatement();
    end_ = SqliteStatement();
    db_.Close();
  }

  // Moves a damaged file out of the way and starts an empty one; a second
  // damage in one run turns the journal off rather than loop.
  void SetAside(const std::string& reason) {
    Close();
    // Forgets the open cleanup, whose row lived in the file being set aside.
    cleanup_ = 0;
    if (set_aside_) return;
    set_aside_ = true;
    // A .damaged file left by an earlier run is replaced by this rename.
    const std::string damaged = file_ + ".damaged";
    std::error_code error;
    std::filesystem::rename(file_, damaged, error);
    // The WAL and shared-memory files belong to the damaged database; errors are ignored because
    // they may not exist.
    std::filesystem::remove(file_ + "-wal", error);
    std::filesystem::remove(file_ + "-shm", error);
    Say("Journal " + file_ + " was damaged (" + reason + "); set aside as " + damaged + " and started anew");
    // A failure on this second open leaves the journal off, and set_aside_ keeps any further
    // damage from repeating this.
    if (Open() != SQLITE_OK) Close();
  }

  // Flushes the log to the disk: a checkpoint syncs it first.
  void Sync() {
    // No completed step since the last flush means there is nothing to flush.
    if (steps_since_sync_ == 0 || !Usable()) return;
    steps_since_sync_ = 0;
    // PASSIVE does not wait for readers or writers, so it cannot block on another process.
    db_.Execute("PRAGMA wal_checkpoint(PASSIVE)");
  }

  // True for a statement that worked; a damaged file is set aside.
  bool Check(int code) {
    // SQLITE_DONE and SQLITE_ROW come from stepping statements and count as success.
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return true;
    if (IsDamagedCode(code)) SetAside(db_.LastError());
    return false;
  }

  // Steps a statement once; for one with RETURNING, `returned` gets its value.
  static int RunOnce(SqliteStatement& statement, std::int64_t* returned = nullptr) {
    // One step runs the statement; with RETURNING the first step yields the row and a second
    // finishes it, and that second code is returned.
    int code = statement.Step();
    if (code == SQLITE_ROW && returned) {
      *returned = statement.Int(0);
      code = statement.Step();
    }
    // Reset readies the statement for its next Bind.
    statement.Reset();
    return code;
  }

  CleanupJournalSettings settings_;
  std::string file_;
  SqliteDatabase db_;
  SqliteStatement insert_cleanup_, insert_step_, done_, state_, end_;
  // Set by this Store's first SetAside; a later damage only closes the database.
  bool set_aside_ = false;
  // Nesting count of BeginCleanup; BeginStep, StepDone and SetState also set it briefly for a lone
  // step.
  int depth_ = 0;
  JournalAction action_ = JournalAction::kDelete;
  // Row id of the open cleanup; 0 before its first step is stored and after it ends.
  std::int64_t cleanup_ = 0;
  // Completed steps since the last checkpoint; Sync does nothing while this is 0.
  int steps_since_sync_ = 0;
};

// All work happens in Store; the public methods only lock and forward.
CleanupJournal::CleanupJournal(CleanupJournalSettings settings)
    : store_(std::make_unique<Store>(std::move(settings))) {}

CleanupJournal::~CleanupJournal() = default;

bool CleanupJournal::Usable() const {
  std::lock_guard lock(store_->mutex);
  return store_->Usable();
}

// Takes no lock, since file_ is set only in the Store constructor.
const std::string& CleanupJournal::file() const { return store_->file(); }

void CleanupJournal::BeginCleanup(JournalAction action) {
  std::lock_guard lock(store_->mutex);
  store_->BeginCleanup(action);
}

std::int64_t CleanupJournal::BeginStep(const JournalStep& step) {
  std::lock_guard lock(store_->mutex);
  return store_->BeginStep(step);
}

void CleanupJournal::StepDone(std::int64_t id, const JournalStep& step) {
  std::lock_guard lock(store_->mutex);
  store_->StepDone(id, step);
}

void CleanupJournal::StepFailed(std::int64_t id) {
  std::lock_guard lock(store_->mutex);
  store_->SetState(id, StepState::kFailed);
}

void CleanupJournal::EndCleanup() {
  std::lock_guard lock(store_->mutex);
  store_->EndCleanup();
}

std::vector<CleanupSummary> CleanupJournal::List() {
  std::lock_guard lock(store_->mutex);
  return store_->List(0);
}

std::optional<CleanupSummary> CleanupJournal::Find(std::int64_t cleanup) {
  std::lock_guard lock(store_->mutex);
  // Row ids start at 1, so 0 or less is rejected first; 0 would make List return every cleanup.
  if (cleanup <= 0) return std::nullopt;
  std::vector<CleanupSummary> found = store_->List(cleanup);
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<JournalEntry> CleanupJournal::Entries(std::int64_t cleanup) {
  std::lock_guard lock(store_->mutex);
  return store_->Entries(cleanup);
}

void CleanupJournal::SetStepState(std::int64_t step, StepState state) {
  std::lock_guard lock(store_->mutex);
  store_->SetState(step, state);
}

bool CleanupJournal::Clear() {
  std::lock_guard lock(store_->mutex);
  return store_->Clear();
}

}  // namespace orvalin
