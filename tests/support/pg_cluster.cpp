/*
 * Runs a private PostgreSQL server through its own command-line tools and talks to it through
 * libpq. The constructor does the whole start in order: find the binaries, hand the folder to the
 * server's user, initdb, then pg_ctl start. A step that fails leaves its reason in error_ and
 * running_ false, which Restart, NewDatabase and the destructor check before they touch the
 * server. Each tool goes through RunAs, which gives up root and enforces a time limit.
 */
#include "support/pg_cluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

bool HasServerBinaries(const fs::path& dir) {
  return fs::exists(dir / "initdb") && fs::exists(dir / "pg_ctl") && fs::exists(dir / "postgres");
}

// The folder of initdb, pg_ctl and postgres; empty when there is none.
std::string FindBinaries() {
  // A non-empty variable decides alone: when its folder lacks one of the three programs the answer
  // is empty, and the other places are not tried.
  if (const char* dir = std::getenv("RAID_PG_BINDIR"); dir && *dir) return HasServerBinaries(dir) ? dir : "";
  std::vector<fs::path> found;
  std::error_code ec;
  // With the error code, a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (HasServerBinaries(entry.path() / "bin")) found.push_back(entry.path() / "bin");
  }
  if (!found.empty()) {
    // The newest version: the folders are named by major version.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
      // Compared as numbers, because as text "9" would sort after "15". For
      // /usr/lib/postgresql/15/bin the parent's file name is "15".
      return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
    });
    return found.back().string();
  }
  if (const char* path = std::getenv("PATH")) {
    std::string rest = path;
    for (std::size_t start = 0; start <= rest.size();) {
      // The last entry has no colon after it, so npos is cut down to the length. For "/a:/b" the
      // entries are [0,2) and [3,5); start then becomes 6, past the size of 5, and the loop ends.
      std::size_t end = std::min(rest.find(':', start), rest.size());
      fs::path candidate = fs::path(rest.substr(start, end - start)) / "initdb";
      if (fs::exists(candidate)) {
        fs::path real = fs::canonical(candidate, ec);  // Debian's PATH entries are links into the bin folder
        if (!ec && HasServerBinaries(real.parent_path())) return real.parent_path().string();
      }
      start = end + 1;
    }
  }
  return {};
}

// Asks the kernel for a free TCP port and releases it at once. The server opens no TCP port; the
// number goes into the name of its Unix socket file, so clients must use the same one. A fixed
// number stands in when no port could be had.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
    port = ntohs(addr.sin_port);
  }
  if (fd >= 0) ::close(fd);
  return port > 0 ? port : 54329;
}

// Runs `argv` in `dir` with its output appended to `log`, as the postgres user
// when this process is root; answers its exit status, -1 when it could not run
// or was killed after two minutes.
int RunAs(const std::vector<std::string>& argv, const std::string& dir, const std::string& log) {
  const bool root = ::geteuid() == 0;
  // Looked up before the fork, so the child only has to apply the ids.
  const passwd* pw = root ? ::getpwnam("postgres") : nullptr;
  if (root && !pw) return -1;
  const uid_t uid = pw ? pw->pw_uid : 0;
  const gid_t gid = pw ? pw->pw_gid : 0;
  // execv wants writable char pointers, so they point into this copy, which must not change once
  // raw is filled.
  std::vector<std::string> args = argv;
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The order matters: after setuid the process no longer has the right to change its groups.
    // Any failure ends the child, so the program is not run as root by accident.
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
    // Opened after the change of user, so a log created here belongs to the user that pg_ctl later
    // runs as.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  int status = 0;
  // WNOHANG answers 0 while the child still runs, which lets the loop watch the deadline between
  // naps of 20 ms.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Tail(const std::string& text, std::size_t size = 2000) {
  return text.size() <= size ? text : text.substr(text.size() - size);
}

}  // namespace

// Missing() is set only when no binaries were found; other failures show as not Running() with a
// text in Error(), so that a broken setup is not taken for an absent one.
PgCluster::PgCluster() {
  bin_ = FindBinaries();
  if (bin_.empty()) {
    missing_ = true;
    error_ = "PostgreSQL server binaries (initdb, pg_ctl) not found in $RAID_PG_BINDIR, /usr/lib/postgresql/*/bin "
             "or on PATH; scripts/install-deps installs the postgresql package";
    return;
  }
  if (dir_.path().empty()) {
    error_ = "no temporary folder for the cluster";
    return;
  }
  if (::geteuid() == 0) {
    const passwd* pw = ::getpwnam("postgres");
    // The folder was made by root, and initdb, running as postgres, has to create the data folder
    // inside it.
    if (!pw || ::chown(dir_.path().c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      error_ = "running as root, and there is no postgres user to run the cluster as";
      return;
    }
  }
  data_ = dir_ / "data";
  const std::string log = dir_ / "postgres.log";
  port_ = FreePort();
  // With trust authentication the server asks for no password, which is why UrlOf names a user and
  // nothing more.
  if (RunAs({bin_ + "/initdb", "-D", data_, "-U", "postgres", "--auth=trust", "-E", "UTF8", "--locale=C", "--no-sync"},
            dir_.path(), log) != 0) {
    error_ = "initdb failed:\n" + Tail(ReadFile(log));
    return;
  }
  // Only a Unix socket in the folder. The tests stop raid_server, never the
  // database, so the database skips its own flushes to disk (fsync=off).
  const std::string options = "-k " + dir_.path() + " -p " + std::to_string(port_) +
                              " -c listen_addresses='' -c fsync=off -c shared_buffers=16MB -c max_connections=200";
  // -w makes pg_ctl return only once the server is ready or its 60 s are over, well inside the two
  // minutes of RunAs. After a success, clients can connect straight away.
  if (RunAs({bin_ + "/pg_ctl", "-D", data_, "-l", log, "-w", "-t", "60", "-o", options, "start"}, dir_.path(), log) !=
      0) {
    error_ = "pg_ctl start failed:\n" + Tail(ReadFile(log));
    return;
  }
  running_ = true;
}

bool PgCluster::Restart() {
  // A failed restart leaves running_ as it was, so the destructor still tries to stop the server.
  if (!running_) return false;
  const std::string log = dir_ / "postgres.log";
  // Fast: the server ends every session (each client is told so) and comes back on the same socket.
  return RunAs({bin_ + "/pg_ctl", "-D", data_, "-l", log, "-m", "fast", "-w", "-t", "60", "restart"}, dir_.path(),
               log) == 0;
}

PgCluster::~PgCluster() {
  // This body runs before the members are destroyed, so the server is stopped while dir_ still
  // exists. Immediate mode skips the shutdown checkpoint, as the data is thrown away anyway.
  if (running_) RunAs({bin_ + "/pg_ctl", "-D", data_, "-m", "immediate", "-w", "stop"}, dir_.path(), "/dev/null");
}

std::string PgCluster::UrlOf(const std::string& database) const {
  // The part between the slashes is left empty because the host is a folder: libpq takes a host
  // that starts with a slash as the place of the Unix socket.
  return "postgresql:///" + database + "?host=" + dir_.path() + "&port=" + std::to_string(port_) + "&user=postgres";
}

std::string PgCluster::NewDatabase() {
  if (!running_) throw std::runtime_error("the PostgreSQL cluster is not running: " + error_);
  // The counter gives each call its own database on the shared cluster: raid_test_1, then
  // raid_test_2. The statement runs from the "postgres" database that initdb creates.
  const std::string name = "raid_test_" + std::to_string(++databases_);
  Query(UrlOf("postgres"), "CREATE DATABASE " + name);
  return UrlOf(name);
}

std::string PgCluster::Query(const std::string& url, const std::string& sql) {
  // libpq returns a connection object even when connecting failed, and it must be finished too;
  // null means it had no memory for one. Each call opens and closes its own connection, so no
  // session state carries over to the next.
  std::unique_ptr<PGconn, void (*)(PGconn*)> conn(PQconnectdb(url.c_str()), PQfinish);
  if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
    throw std::runtime_error("connect " + url + ": " + (conn ? PQerrorMessage(conn.get()) : "out of memory"));
  }
  std::unique_ptr<PGresult, void (*)(PGresult*)> result(PQexec(conn.get(), sql.c_str()), PQclear);
  // PQexec may return null, for instance when out of memory, and that counts as a fatal error.
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error(sql + ": " + PQerrorMessage(conn.get()));
  }
  if (status != PGRES_TUPLES_OK || PQntuples(result.get()) == 0) return {};
  // The value is copied into the returned string before PQclear frees the result. An SQL NULL also
  // comes back as "".
  return PQgetvalue(result.get(), 0, 0);
}

bool PostgresUnderTest() {
  const char* store = std::getenv("RAID_TEST_STORE");
  return store && std::string(store) == "postgres";
}

PgCluster& SharedPgCluster() {
  // Built on the first call and destroyed at normal process exit, which stops the server. A failed
  // start is kept as well: later calls get the same cluster with its error.
  static PgCluster cluster;
  return cluster;
}

}  // namespace testsupport
