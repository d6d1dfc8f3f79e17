// raid_server as a child process on a free loopback port with its own database.
#pragma once

#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace screentest {

namespace fs = std::filesystem;

// The port is read from its "listening on" line.
class ServerProcess {
 public:
  // `log` receives the server's stderr (one line per request) when given.
  bool Start(const fs::path& db, const fs::path& log = {}) {
    int out[2];
    if (::pipe(out) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      if (!log.empty()) {
        FILE* err = std::fopen(log.c_str(), "w");
        if (err) ::dup2(::fileno(err), 2);
      }
      ::close(out[0]);
      const std::string bin = std::string(RAID_BINARY_DIR) + "/server/raid_server";
      const std::string dbArg = db.string();
      ::execl(bin.c_str(), bin.c_str(), "--port", "0", "--db", dbArg.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    FILE* f = ::fdopen(out[0], "r");
    char line[256];
    while (f && ::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "listening on %d", &port_) == 1) break;
    }
    if (f) ::fclose(f);
    return port_ > 0;
  }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  int port() const { return port_; }
  ~ServerProcess() { Stop(); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace screentest
