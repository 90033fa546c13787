/*
 * Wraps SQLite's C handles so that each one is released exactly once. A move takes the pointer and
 * leaves null behind, and the destructors finalise or close whatever is held.
 * SqliteDatabase::Prepare places a new statement into a SqliteStatement the caller owns; those
 * statements are meant to be finalised before their connection closes. Result codes pass through
 * unchanged, except that QueryInt turns a query with no rows into SQLITE_OK.
 */
#include "cache/sqlite_handles.h"

#include <sqlite3.h>

#include <utility>

namespace orvalin {

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::Bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }

void SqliteStatement::Bind(int index, std::string_view bytes) {
  // A zero-length blob must still be a blob, not NULL, so the pointer is never null.
  static const char kNothing = 0;
  // SQLITE_TRANSIENT makes SQLite copy the bytes before returning, so the caller's view may end
  // right after the call.
  sqlite3_bind_blob64(statement_, index, bytes.empty() ? &kNothing : bytes.data(), bytes.size(),
                      SQLITE_TRANSIENT);
}

int SqliteStatement::Step() { return sqlite3_step(statement_); }

void SqliteStatement::Reset() {
  sqlite3_reset(statement_);
  // sqlite3_reset keeps earlier bindings; clearing them sets every parameter to NULL so no value
  // from the last use carries into the next one.
  sqlite3_clear_bindings(statement_);
}

std::int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string SqliteStatement::Bytes(int column) const {
  const void* bytes = sqlite3_column_blob(statement_, column);
  const int length = sqlite3_column_bytes(statement_, column);
  // sqlite3_column_blob gives null both for a NULL value and for a zero-length blob; both come
  // back as an empty string.
  return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(length))
               : std::string();
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

SqliteDatabase::~SqliteDatabase() { Close(); }

int SqliteDatabase::Open(const std::string& file) {
  Close();
  const int code = sqlite3_open_v2(file.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed here and IsOpen
  // stays false.
  if (code != SQLITE_OK) Close();
  return code;
}

void SqliteDatabase::Close() {
  // Statements are finalised by their owners first; close_v2 waits for any left.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteDatabase::SetBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

int SqliteDatabase::Execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

int SqliteDatabase::QueryInt(const char* sql, std::int64_t& value) {
  SqliteStatement statement;
  int code = Prepare(sql, statement);
  if (code != SQLITE_OK) return code;
  value = 0;
  code = statement.Step();
  if (code == SQLITE_ROW) {
    value = statement.Int(0);
    return SQLITE_OK;
  }
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

int SqliteDatabase::Prepare(const char* sql, SqliteStatement& statement) {
  sqlite3_stmt* prepared = nullptr;
  const int code = sqlite3_prepare_v2(db_, sql, -1, &prepared, nullptr);
  // The statement is replaced even when preparing fails, so any statement it held before is
  // finalised; it then holds whatever SQLite returned, possibly null.
  statement = SqliteStatement(prepared);
  return code;
}

std::string SqliteDatabase::LastError() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

bool IsDamagedCode(int code) {
  // Extended codes keep the primary code in the low 8 bits: SQLITE_CORRUPT_VTAB is 267 (11 |
  // 1<<8), and 267 & 0xff gives 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace orvalin
