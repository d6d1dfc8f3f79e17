/*
 * Spawns a raid_server child, learns its port by polling the file that takes its stdout, and reaps
 * it with waitpid. The constructor settles the paths and the database, spawns, then blocks in
 * WaitUntilListening, which waits first for the port line and then for an accepted connection. The
 * state the methods share is pid_: above 0 there is a child still to be reaped, and Terminate and
 * Kill set it back to -1, so a second call to either does nothing.
 */
#include "support/server_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "support/pg_cluster.h"
#include "support/process.h"

namespace testsupport {

namespace {

// True when a TCP connection to the loopback port is accepted.
bool Answers(int port) {
  // A failed socket call counts as no answer, so the polling caller simply tries again until its
  // deadline.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return connected;
}

std::string Describe(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

}  // namespace

ServerProcess::ServerProcess(std::vector<std::string> args, std::chrono::seconds startLimit) {
  if (dir_.path().empty()) throw std::runtime_error("raid_server: no temporary folder for its database and log");
  out_ = dir_ / "server.out";
  log_ = dir_ / "server.log";
  const auto db = std::find(args.begin(), args.end(), "--db");
  if (db != args.end() && db + 1 != args.end()) {
    db_ = *(db + 1);
  } else {
    db_ = PostgresUnderTest() ? SharedPgCluster().NewDatabase() : dir_ / "raid.db";
    args.insert(args.end(), {"--db", db_});
  }
  // Put in front so that the program comes first. Port 0 makes the kernel choose a free port, so
  // servers of parallel tests do not collide.
  args.insert(args.begin(), {ServerBinary(), "--port", "0"});
  // In the test's own process group: an interrupted test run ends the server too.
  std::string error;
  pid_ = Spawn(args, out_, log_, false, error);
  if (pid_ < 0) throw std::runtime_error(error);
  // The destructor does not run after a throwing constructor: every failure
  // below ends the process before it throws.
  WaitUntilListening(startLimit);
}

void ServerProcess::WaitUntilListening(std::chrono::seconds limit) {
  // One deadline covers both loops: with a limit of 30 s, a port line after 29 s leaves about 1 s
  // for the connection.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto fail = [this](const std::string& why) {
    Kill();
    throw std::runtime_error("raid_server " + why + "; its log:\n" + Log());
  };
  while (port_ == 0) {
    const std::string text = ReadFile(out_);
    int port = 0;
    // The newline has to be there before the number counts: a half-written "listening on 54" would
    // otherwise parse as port 54 when 54321 was on its way.
    if (text.find('\n') != std::string::npos && std::sscanf(text.c_str(), "listening on %d", &port) == 1 && port > 0) {
      port_ = port;
      break;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // This waitpid has reaped the child. Clearing pid_ first makes the Kill inside fail return
      // at once instead of signalling a process id the system may have given to another process.
      pid_ = -1;
      fail(Describe(status) + " before it listened");
    }
    if (std::chrono::steady_clock::now() > deadline)
      fail("did not say it listens within " + std::to_string(limit.count()) + " s");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  while (!Answers(port_)) {
    if (std::chrono::steady_clock::now() > deadline)
      fail("listens on " + std::to_string(port_) + " but accepts no connection within " +
           std::to_string(limit.count()) + " s");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

ServerProcess::~ServerProcess() { Terminate(); }

std::string ServerProcess::ApiDomain() const { return "127.0.0.1:" + std::to_string(port_) + "/vtx-api-0.0.1-SNAPSHOT"; }

std::string ServerProcess::Log() const { return ReadFile(log_); }

int ServerProcess::Terminate(std::chrono::seconds limit) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    // waitpid returns 0 while the child runs, which keeps the loop going; an interrupted call is
    // repeated.
    if (done == pid_ || (done < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() > deadline) {
      std::cerr << "raid_server did not stop within " << limit.count() << " s of SIGTERM; killing it\n";
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  return status;
}

bool ServerProcess::Stop() {
  const int status = Terminate();
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Needs no deadline, unlike Terminate: SIGKILL can be neither caught nor ignored.
void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace testsupport
