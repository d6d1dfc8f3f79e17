// Runs the real raid_server binary for a test: a temporary directory with its
// database, a free loopback port (--port 0, read back from "listening on PORT"),
// and a small JSON client over real HTTP.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/records/api_catalogue.h"

namespace raid_test {

using Json = nlohmann::json;

// A fresh temporary directory, removed with everything in it when destroyed.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

class ServerProcess {
 public:
  // Starts raid_server with `args` plus --port 0 and waits until it listens.
  explicit ServerProcess(std::vector<std::string> args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return port_; }
  // SIGKILL, as a crash would; the destructor then only reaps.
  void Kill();
  // SIGTERM and wait; returns the exit status as waitpid reports it.
  int Terminate();
  // Where the server's stderr went (the request log).
  std::string LogText() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string logPath_;
};

struct Reply {
  int status = 0;
  Json body;
  std::string setCookie;
  int Code() const { return body.value("code", 0); }
};

// The path of an API from the shipped catalogue, under the base path.
std::string ApiPath(Zenfold::ApiId id);
// Whether the catalogue sends the API as GET.
bool IsGet(Zenfold::ApiId id);

class Api {
 public:
  explicit Api(int port) : port_(port) {}
  // Calls an API the way the catalogue says: GET with cookie, or POST with the JSON body.
  Reply Call(Zenfold::ApiId id, const Json& body = Json::object(), const std::string& cookie = {}) const;
  Reply Raw(const std::string& method, const std::string& path, const std::string& body,
            const std::string& contentType, const std::string& cookie) const;

 private:
  int port_;
};

struct Player {
  std::string name;
  std::string uniqueId;
  std::string userId;
  std::string cookie;  // "JSESSIONID=..."
};

// Registers a new player and logs it in; fails the current test on any error.
Player RegisterAndLogin(const Api& api, const std::string& name);

}  // namespace raid_test
