/*
 * Starts programs with posix_spawn and collects how they ended. Run builds on Spawn: output goes
 * to two files in a temporary folder, the child is polled until it ends or the limit passes, and
 * the files are read back before the folder goes away. Files rather than pipes mean a child that
 * writes a lot cannot block on a reader. The client helpers only assemble arguments for Run.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "support/temp_dir.h"

// POSIX leaves this declaration to the program; Spawn passes it on so that the child inherits the
// environment.
extern char** environ;

namespace testsupport {

pid_t Spawn(const std::vector<std::string>& command, const std::string& outFile, const std::string& errFile,
            bool ownGroup, std::string& error) {
  if (command.empty()) {
    error = "nothing to run";
    return -1;
  }
  // The argument array needs writable char pointers, so they point into a copy that outlives the
  // spawn call.
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child before the program starts; a file that cannot be opened makes
  // the start fail.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid, so kill(-pid) reaches the child
    // and the descendants that stay in its group.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = -1;
  // The error number is the return value, not errno, hence strerror(rc) below.
  const int rc = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    error = "cannot start " + command.front() + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

RunResult Run(const std::vector<std::string>& command, std::chrono::seconds limit) {
  RunResult result;
  TempDir dir("raid_run");
  if (dir.path().empty()) {
    result.err = "no temporary folder for the output";
    return result;
  }
  const std::string outFile = dir / "stdout", errFile = dir / "stderr";
  // Its own group, so that a time-out also ends what it started (xvfb-run's server).
  const pid_t pid = Spawn(command, outFile, errFile, true, result.err);
  if (pid < 0) return result;

  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    // An interrupted wait is simply tried again; any other error means the child can no longer be
    // waited for.
    if (done < 0 && errno != EINTR) {
      result.err = "lost " + command.front() + ": " + std::strerror(errno);
      return result;
    }
    // Checked after waitpid, so a child that has already ended counts as finished even when the
    // limit has just passed.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After a time-out or a signal exitCode keeps its -1, so it cannot be mistaken for a status of
  // the program.
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = ReadFile(outFile);
  // This replaces whatever err held, so the notes about a kill or a signal are appended
  // afterwards.
  result.err = ReadFile(errFile);
  if (result.timedOut)
    result.err += "\n" + command.front() + " was killed after " + std::to_string(limit.count()) + " s\n";
  else if (WIFSIGNALED(status))
    result.err += "\n" + command.front() + " ended by signal " + std::to_string(WTERMSIG(status)) + "\n";
  return result;
}

std::string ClientBinary() { return std::string(RAID_BINARY_DIR) + "/client/raid_client"; }
std::string ServerBinary() { return std::string(RAID_BINARY_DIR) + "/server/raid_server"; }

RunResult RunClient(const std::vector<std::string>& args, std::chrono::seconds limit) {
  std::vector<std::string> argv = {ClientBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, limit);
}

RunResult RunClientScript(const std::string& script, const std::string& dataDir, const std::string& apiDomain,
                          int timeoutSeconds, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--headless", "--script", script, "--data-dir", dataDir,
                                   "--timeout", std::to_string(timeoutSeconds)};
  // Without the option the client falls back to its own default address.
  if (!apiDomain.empty()) args.insert(args.end(), {"--api-domain", apiDomain});
  args.insert(args.end(), extra.begin(), extra.end());
  // The outer limit is the later one, so the client can end by itself and report: with a timeout
  // of 60 the kill comes after 90 s.
  return RunClient(args, std::chrono::seconds(timeoutSeconds + 30));
}

}  // namespace testsupport
