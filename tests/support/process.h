// Child processes for tests: a program run to its end with a time limit, and
// raid_client of this build run that way (headless, usually with a UI script).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// Starts `argv` (argv[0] is looked up on PATH) with stdin from /dev/null and
// stdout and stderr written to the files named; in a process group of its own
// when `ownGroup`. Returns its pid, or -1 with `error` set.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile,
            bool ownGroup, std::string& error);

struct RunResult {
  int exitCode = -1;  // -1: it did not start, was killed, or ended by a signal
  bool timedOut = false;
  std::string out;  // stdout
  std::string err;  // stderr; a line is added when the run did not start or was killed
};

// Runs `argv` (argv[0] is looked up on PATH) with stdin from /dev/null and
// stdout and stderr kept apart. After `limit` it is killed with everything it
// started (its own process group).
RunResult Run(const std::vector<std::string>& argv, std::chrono::seconds limit);

// The binaries of this build.
std::string ClientBinary();
std::string ServerBinary();

// raid_client with `args`, killed after `limit`.
RunResult RunClient(const std::vector<std::string>& args, std::chrono::seconds limit = std::chrono::seconds(120));

// raid_client --headless --script `script` --data-dir `dataDir` --api-domain
// `apiDomain` (left out when empty: the default address) --timeout
// `timeoutSeconds`, plus `extra` options (e.g. --log-scenes). The client gives
// up by itself after its --timeout; one that outlives it by 30 s is killed.
RunResult RunClientScript(const std::string& script, const std::string& dataDir, const std::string& apiDomain,
                          int timeoutSeconds, const std::vector<std::string>& extra = {});

}  // namespace testsupport
