// Reads a server's SQLite file from outside its process, as an operator's
// tool would: the answer, or what refused it.
#pragma once

#include <sqlite3.h>

#include <string>

namespace raid_test {

// The first column of the first row of `sql` on the file at `path`, read-only;
// "open: <why>" or "error: <why>" when the file or the statement is refused,
// and "" when there is no row.
inline std::string ReadFromOutside(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    result = "open: " + std::string(db ? sqlite3_errmsg(db) : "out of memory");
  } else {
    sqlite3_stmt* stmt = nullptr;
    const int rc =
        sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK ? sqlite3_step(stmt) : SQLITE_ERROR;
    if (rc == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      result = text ? reinterpret_cast<const char*>(text) : "";
    } else if (rc != SQLITE_DONE) {
      result = "error: " + std::string(sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

}  // namespace raid_test
