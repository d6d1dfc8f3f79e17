// Child processes for the end-to-end tests: the real raid_server on a free
// port and the real headless raid_client running a UI script.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace raid_e2e {

// A fresh temporary directory, removed with everything in it when destroyed.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// raid_server --port 0 --db <dbFile> [extraArgs], started and waited for until it listens.
class Server {
 public:
  Server(const std::string& binary, const std::string& dbFile, const std::string& logFile,
         const std::vector<std::string>& extraArgs = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;
  int Port() const { return port_; }
  // The address part the client's --api-domain takes.
  std::string ApiDomain() const;
  // SIGTERM and wait; true when it exited cleanly.
  bool Stop();
  std::string Log() const { return ReadFile(logFile_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string logFile_;
};

struct RunResult {
  int exitCode = -1;  // -1: killed after the time limit
  std::string out;    // stdout
  std::string err;    // stderr
};

// Runs a program to its end (or kills it after `limitSeconds`), with stdout and
// stderr kept apart.
RunResult Run(const std::vector<std::string>& argv, const std::string& workDir, double limitSeconds);

}  // namespace raid_e2e
