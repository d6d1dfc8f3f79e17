// The real raid_server of this build, run for a test: a free loopback port
// (--port 0, read back from the "listening on PORT" line it prints once it
// accepts connections), a database in its own temporary folder (a new
// database of the PostgreSQL test cluster on the "postgres." runs) unless the
// arguments name one, and its request log (stderr) kept beside it.
//
// Every wait is bounded: a server that does not listen in time, or exits
// first, is a std::runtime_error that says which and carries the server's log;
// one that ignores SIGTERM is killed after the stop limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testsupport {

class ServerProcess {
 public:
  // Starts raid_server with `args` (without --port) and waits until it answers.
  explicit ServerProcess(std::vector<std::string> args = {},
                         std::chrono::seconds startLimit = std::chrono::seconds(30));
  // Stops it as Terminate() does, when it still runs.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  // What the client's --api-domain takes: "127.0.0.1:PORT/vtx-api-0.0.1-SNAPSHOT".
  std::string ApiDomain() const;
  // The SQLite file or the postgresql:// address it runs on.
  const std::string& DbPath() const { return db_; }
  // Its stderr so far: one line per request.
  std::string Log() const;

  // SIGTERM and reap; SIGKILL when it has not ended after `limit`. Returns the
  // status as waitpid reports it, -1 when it was not running.
  int Terminate(std::chrono::seconds limit = std::chrono::seconds(10));
  // Terminate(); true when it exited with status 0.
  bool Stop();
  // SIGKILL and reap, as a crash would end it.
  void Kill();

 private:
  void WaitUntilListening(std::chrono::seconds limit);

  TempDir dir_{"raid_server"};
  pid_t pid_ = -1;
  int port_ = 0;
  std::string db_, out_, log_;
};

}  // namespace testsupport
