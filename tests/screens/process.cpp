/*
 * Starts programs with posix_spawn, gathers what they print and reaps them. A Server is spawned by
 * its constructor, which blocks until the child's first line tells the port; the address for
 * clients is built from that port, and stopping, by hand or by the destructor, ends the child. Run
 * waits for a program to finish within a time limit and then reads its two output files back. Both
 * take their argument pointers from a string vector that has to stay alive and unchanged until the
 * spawn.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace raid_e2e {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (fs::temp_directory_path() / (prefix + ".XXXXXX")).string();
  // mkdtemp replaces the six X in place, so it needs a writable string, and the pattern holds the
  // real name afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failures there instead of throwing, which a destructor
  // must not do.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

namespace {

// The result points into the given strings, and the closing null marks the end of the list for the
// new program.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

Server::Server(const std::string& binary, const std::string& dbFile, const std::string& logFile,
               const std::vector<std::string>& extraArgs)
    : logFile_(logFile) {
  // Port 0 lets the system choose a free port, so servers can run side by side.
  std::vector<std::string> args = {binary, "--port", "0", "--db", dbFile};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv = Argv(args);
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + binary);
  }
  // The server prints the port once it accepts connections.
  std::string text;
  char buffer[256];
  // The line may arrive in pieces. The parent's own write end is closed by now, so if the child
  // exits early, read returns 0 and the loop ends.
  while (text.find('\n') == std::string::npos) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  if (std::sscanf(text.c_str(), "listening on %d", &port_) != 1) {
    // A constructor that throws gets no destructor call, so the child has to be ended here.
    Stop();
    throw std::runtime_error("raid_server did not start: " + Log());
  }
}

Server::~Server() { Stop(); }

std::string Server::ApiDomain() const { return "127.0.0.1:" + std::to_string(port_) + "/vtx-api-0.0.1-SNAPSHOT"; }

// A second call returns false because the pid is already reset; who wants the exit result must
// take it from the first.
bool Server::Stop() {
  if (pid_ <= 0) return false;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

RunResult Run(const std::vector<std::string>& command, const std::string& workDir, double limitSeconds) {
  std::vector<std::string> args = command;
  std::vector<char*> argv = Argv(args);
  // The names are fixed, so a second run in the same directory overwrites the first one's files.
  const std::string outFile = workDir + "/run.stdout", errFile = workDir + "/run.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  RunResult result;
  if (rc != 0) {
    result.err = "cannot start " + command.front();
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  int status = 0;
  for (;;) {
    // WNOHANG makes this return 0 at once while the child still runs, which leaves room for the
    // deadline check.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A child ended by a signal also reports -1, like one that ran out of time.
      result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Also reached after a timeout, so the output written up to the kill is still returned.
  result.out = ReadFile(outFile);
  result.err = ReadFile(errFile);
  return result;
}

}  // namespace raid_e2e
