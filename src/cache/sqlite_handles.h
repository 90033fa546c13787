// Owning handles for an SQLite connection and its prepared statements, so a
// failure part-way through setting up the cache leaks nothing. Result codes
// are SQLite's own; callers decide what each means. Not thread-safe: the
// digest cache serialises every use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace orvalin {

class SqliteStatement {
 public:
  SqliteStatement() = default;
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  ~SqliteStatement();

  void Bind(int index, std::int64_t value);
  void Bind(int index, std::string_view bytes);  // as a blob, copied
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  // Ready to bind and step again.
  void Reset();

  std::int64_t Int(int column) const;
  std::string Bytes(int column) const;

 private:
  friend class SqliteDatabase;
  explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteDatabase {
 public:
  SqliteDatabase() = default;
  SqliteDatabase(SqliteDatabase&& other) noexcept;
  SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
  ~SqliteDatabase();

  // Opens or creates `file` for reading and writing; the result code.
  int Open(const std::string& file);
  bool IsOpen() const { return db_ != nullptr; }
  void Close();

  void SetBusyTimeout(int milliseconds);
  // Runs statements that return no rows needed by the caller.
  int Execute(const char* sql);
  // The first column of the first row of `sql` as a number (0 without rows).
  int QueryInt(const char* sql, std::int64_t& value);
  int Prepare(const char* sql, SqliteStatement& statement);
  std::string LastError() const;

 private:
  sqlite3* db_ = nullptr;
};

// Whether a result code says the database file itself is damaged.
bool IsDamagedCode(int code);

}  // namespace orvalin
