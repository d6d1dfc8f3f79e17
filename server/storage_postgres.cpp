// The PostgreSQL store (libpq): SERIALIZABLE write transactions (READ
// COMMITTED for those that lock their rows) with the write wait as their lock
// timeout, REPEATABLE READ snapshots for reads, and the advisory lock of the
// raid schedule.
#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "server/storage_backends.h"

namespace raid_server {
namespace {

// The advisory lock key of the raid schedule ("raidSchd").
constexpr std::int64_t kScheduleLockKey = 0x72616964'53636864;

[[noreturn]] void Raise(PGconn* conn, PGresult* result, const char* what) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = std::string(what) + ": " + (result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  const std::string code = state ? state : "";
  PQclear(result);
  // serialization_failure, deadlock_detected: run the transaction again.
  if (code == "40001" || code == "40P01") throw StorageConflict(message);
  // lock_not_available (the lock timeout), query_canceled: busy.
  if (code == "55P03" || code == "57014") throw StorageBusy(message);
  if (code == "23505") throw StorageDuplicate(message);  // unique_violation
  throw StorageError(message);
}

// `result` when the command worked; otherwise it is freed and the error thrown.
PGresult* Check(PGconn* conn, PGresult* result, const char* what) {
  if (result) {
    ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
  }
  Raise(conn, result, what);
}

int RowsChanged(PGresult* result) { return std::atoi(PQcmdTuples(result)); }

class PgConnection;

class PgStatement final : public Statement {
 public:
  PgStatement(PgConnection& connection, std::string name, int parameters)
      : connection_(connection), name_(std::move(name)), values_(static_cast<std::size_t>(parameters)),
        bound_(static_cast<std::size_t>(parameters), false) {}
  ~PgStatement() override { PQclear(result_); }

  Statement& Reset() override {
    PQclear(result_);
    result_ = nullptr;
    std::fill(bound_.begin(), bound_.end(), false);
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) override {
    Slot(index) = std::to_string(value);
    return *this;
  }
  Statement& Bind(int index, std::string_view value) override {
    Slot(index).assign(value);
    return *this;
  }
  Statement& BindNull(int index) override {
    Slot(index);
    bound_[static_cast<std::size_t>(index - 1)] = false;
    return *this;
  }
  bool Step() override;
  std::int64_t Int(int column) const override {
    const char* text = PQgetvalue(result_, row_, column);
    const std::size_t size = static_cast<std::size_t>(PQgetlength(result_, row_, column));
    if (size == 1 && (text[0] == 't' || text[0] == 'f')) return text[0] == 't';  // a boolean
    std::int64_t value = 0;
    std::from_chars(text, text + size, value);
    return value;
  }
  std::string Text(int column) const override {
    return std::string(PQgetvalue(result_, row_, column), static_cast<std::size_t>(PQgetlength(result_, row_, column)));
  }
  bool IsNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }

 private:
  std::string& Slot(int index) {
    if (index < 1 || static_cast<std::size_t>(index) > values_.size()) {
      throw StorageError("bind: the statement has no parameter " + std::to_string(index));
    }
    bound_[static_cast<std::size_t>(index - 1)] = true;
    return values_[static_cast<std::size_t>(index - 1)];
  }

  PgConnection& connection_;
  std::string name_;
  std::vector<std::string> values_;
  std::vector<bool> bound_;  // unbound parameters are NULL
  PGresult* result_ = nullptr;
  int row_ = -1;
  int rows_ = 0;
};

class PgConnection final : public Connection {
 public:
  PgConnection(const std::string& url, std::chrono::milliseconds writeWait) : writeWait_(writeWait) {
    // Defaults first: what the address says wins over them.
    const char* keys[] = {"connect_timeout", "application_name", "keepalives_idle", "keepalives_interval",
                          "keepalives_count", "tcp_user_timeout", "dbname", nullptr};
    const char* values[] = {"10", "raid_server", "10", "5", "3", "15000", url.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      while (!why.empty() && why.back() == '\n') why.pop_back();
      PQfinish(conn_);
      throw StorageError("connect to PostgreSQL: " + why);
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);  // e.g. ROLLBACK outside a transaction
    if (PQsetClientEncoding(conn_, "UTF8") != 0) {
      PQfinish(conn_);
      throw StorageError("PostgreSQL: cannot use UTF-8");
    }
  }
  ~PgConnection() override {
    DropStatements();
    PQfinish(conn_);
  }

  Dialect Kind() const override { return Dialect::Postgres; }

  void ExecScript(const char* sql) override {
    Settle();
    PGresult* result = Check(conn_, PQexec(conn_, sql), "exec");
    changes_ = RowsChanged(result);
    PQclear(result);
  }

  int Changes() const override { return changes_; }
  // A transaction that failed (and waits for its ROLLBACK) counts as ended.
  bool InTransaction() const override { return !committing_ && PQtransactionStatus(conn_) == PQTRANS_INTRANS; }
  // A connection left inside a transaction (a begin that failed halfway) is not reused either.
  bool Usable() const override {
    return PQstatus(conn_) == CONNECTION_OK && (committing_ || PQtransactionStatus(conn_) == PQTRANS_IDLE);
  }

  bool StillOpen() override {
    if (PQstatus(conn_) != CONNECTION_OK) return false;
    if (committing_) return true;  // the COMMIT's answer is due: the next command reads it
    // Between commands the server has nothing to say; anything it sent (a
    // shutdown's farewell, the end of the stream) means the session is over.
    pollfd waiting{PQsocket(conn_), POLLIN, 0};
    return ::poll(&waiting, 1, 0) == 0;
  }

  PGresult* Execute(const std::string& name, const std::vector<std::string>& values, const std::vector<bool>& bound) {
    Settle();
    std::vector<const char*> pointers(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) pointers[i] = bound[i] ? values[i].c_str() : nullptr;
    const int count = static_cast<int>(pointers.size());
    PGresult* result =
        Check(conn_, PQexecPrepared(conn_, name.c_str(), count, pointers.data(), nullptr, nullptr, 0), "step");
    changes_ = RowsChanged(result);
    return result;
  }

 protected:
  std::unique_ptr<Statement> Compile(std::string_view sql) override {
    int parameters = 0;
    const std::string text = PostgresParameters(sql, parameters);
    std::string name = "s" + std::to_string(++prepared_);
    Settle();
    PQclear(Check(conn_, PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr), "prepare"));
    return std::make_unique<PgStatement>(*this, std::move(name), parameters);
  }

  void BeginWrite(std::chrono::milliseconds wait, Isolation isolation) override {
    // A lock timeout of 0 would mean none: "only if free now" waits a millisecond.
    const std::string ms = std::to_string(std::max<std::int64_t>(1, wait.count()));
    const char* level = isolation == Isolation::Serializable ? "SERIALIZABLE" : "READ COMMITTED";
    try {
      ExecScript(("BEGIN ISOLATION LEVEL " + std::string(level) + "; SET LOCAL lock_timeout = '" + ms + "ms'").c_str());
    } catch (const StorageError&) {
      Rollback();  // no WriteTransaction owns it yet
      throw;
    }
  }

  void Commit() override {
    ResetAll();
    Settle();
    PGresult* result = Check(conn_, PQexec(conn_, "COMMIT"), "commit");
    // A transaction that failed earlier ends in a rollback, told only by the command tag.
    const bool rolledBack = std::string_view(PQcmdStatus(result)) == "ROLLBACK";
    PQclear(result);
    if (rolledBack) throw StorageError("commit: the transaction had failed and was rolled back");
  }

  void Rollback() override {
    ResetAll();
    Settle();
    PQclear(PQexec(conn_, "ROLLBACK"));
  }

  void BeginRead() override {
    try {
      ExecScript("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    } catch (const StorageError&) {
      Rollback();
      throw;
    }
  }

  // The end of a read-only snapshot cannot fail in a way that matters, so its
  // COMMIT is sent without waiting: its answer is read before the next command
  // (of whichever call takes the connection next), and the reply goes out a
  // round trip sooner.
  void EndRead() override {
    ResetAll();
    Settle();
    if (PQsendQuery(conn_, "COMMIT") != 1) Raise(conn_, nullptr, "commit");
    committing_ = true;
  }

  std::chrono::milliseconds WriteWait() const override { return writeWait_; }

  // Rolling back to a savepoint mends a statement that failed on its own, not
  // a serialisation failure: that transaction must run again as a whole.
  void Savepoint() override { ExecScript("SAVEPOINT call"); }
  void ReleaseSavepoint() override {
    ResetAll();
    ExecScript("RELEASE SAVEPOINT call");
  }
  void RollbackToSavepoint() override {
    ResetAll();
    Settle();
    PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT call; RELEASE SAVEPOINT call"));
  }

 private:
  // Reads the answers of a command sent without waiting (EndRead).
  void Settle() {
    if (!committing_) return;
    committing_ = false;
    while (PGresult* result = PQgetResult(conn_)) PQclear(result);
  }

  PGconn* conn_ = nullptr;
  bool committing_ = false;  // a read's COMMIT is on its way
  std::chrono::milliseconds writeWait_;
  int changes_ = 0;
  int prepared_ = 0;
};

bool PgStatement::Step() {
  if (!result_) {
    result_ = connection_.Execute(name_, values_, bound_);
    rows_ = PQntuples(result_);
    row_ = -1;
  }
  if (row_ < rows_) ++row_;
  return row_ < rows_;
}

class PostgresScheduleLock final : public ScheduleLock {
 public:
  explicit PostgresScheduleLock(std::string url) : url_(std::move(url)) {}

  bool Hold() override {
    try {
      if (connection_ && !connection_->Usable()) throw StorageError("the connection was lost");
      if (!connection_) {
        connection_ = std::make_unique<PgConnection>(url_, std::chrono::seconds(1));
        // The database ends the lock's session, and so hands the lock on, soon after
        // this process stops answering over TCP (ignored on a Unix socket).
        connection_->ExecScript(
            "SET tcp_keepalives_idle = 10; SET tcp_keepalives_interval = 5; SET tcp_keepalives_count = 3;"
            "SET tcp_user_timeout = 15000");
      }
      if (held_) {
        connection_->ExecScript("SELECT 1");  // still connected, so still held
        return true;
      }
      Statement& q = connection_->Prepare("SELECT pg_try_advisory_lock(?)").Bind(1, kScheduleLockKey);
      held_ = q.Step() && q.Int(0) != 0;
      q.Reset();
      if (held_) {
        // A status line next to the request log, as the start-up's.
        std::fprintf(stderr, "raid_server: this process runs the raid schedule\n");
      }
    } catch (const StorageError& e) {
      if (held_) engine::LogWarning("raid_server: the raid schedule lock is lost: ", e.what());
      held_ = false;
      connection_.reset();
    }
    return held_;
  }

 private:
  std::string url_;
  std::unique_ptr<PgConnection> connection_;
  bool held_ = false;
};

}  // namespace

std::string PostgresParameters(std::string_view sql, int& count) {
  std::string out;
  out.reserve(sql.size() + 8);
  count = 0;
  char quote = 0;  // inside '...' or "..."
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      out.push_back(c);
      if (c == quote) quote = 0;  // a doubled quote closes and reopens: the same text
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out.push_back(c);
      continue;
    }
    if (c != '?') {
      out.push_back(c);
      continue;
    }
    // As in SQLite: ?N is parameter N, a bare ? the one after the highest so far.
    std::size_t end = i + 1;
    while (end < sql.size() && sql[end] >= '0' && sql[end] <= '9') ++end;
    int number = count + 1;
    if (end > i + 1) std::from_chars(sql.data() + i + 1, sql.data() + end, number);
    count = std::max(count, number);
    out += '$';
    out += std::to_string(number);
    i = end - 1;
  }
  return out;
}

std::unique_ptr<Connection> OpenPostgres(const std::string& url, std::chrono::milliseconds writeWait) {
  return std::make_unique<PgConnection>(url, writeWait);
}

std::unique_ptr<ScheduleLock> MakePostgresScheduleLock(const std::string& url) {
  return std::make_unique<PostgresScheduleLock>(url);
}

}  // namespace raid_server
