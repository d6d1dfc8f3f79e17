// Runs the real client binary headless and reads what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

using testsupport::RunClient;
using testsupport::RunResult;

TEST(ClientRun, StartUpChainReachesTheTitle) {
  testsupport::TempDir dir("raid_client_run");
  // The data directory lies inside the temporary one, so the run neither reads nor changes
  // preferences kept elsewhere.
  RunResult r = RunClient({"--headless", "--log-scenes", "--frames", "120", "--data-dir", dir / "data"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Compares the whole of standard output, so a missing scene, a repeated one or a stray print
  // fails as well.
  EXPECT_EQ(r.out, "scene: Ignition\nscene: Game\nscene: Title\n");
}

TEST(ClientRun, ScreenshotOfTheLastFrameIsWritten) {
  testsupport::TempDir dir("raid_client_shot");
  const std::string png = dir / "last.png";
  RunResult r = RunClient({"--headless", "--frames", "30", "--screenshot", png});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST(ClientRun, WindowedClientRunsOnAVirtualDisplay) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testsupport::TempDir dir("raid_client_window");
  const std::string png = dir / "window.png";
  // With -a xvfb-run picks a free display number, so runs at the same time do not collide. The
  // time limit ends a window that never closes.
  RunResult r = testsupport::Run({"xvfb-run", "-a", "-s", "-screen 0 800x600x24", testsupport::ClientBinary(),
                                  "--log-scenes", "--frames", "90", "--data-dir", dir / "data", "--screenshot", png},
                                 std::chrono::seconds(120));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("scene: Title"), std::string::npos) << r.out;
  ASSERT_TRUE(std::filesystem::exists(png));  // read back from the window's canvas
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  // Without a sound device (as on a virtual display without one) the start-up
  // says so once, in our words; the sound libraries' own probing is not shown.
  EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
  int audioLines = 0;
  // The search resumes one character past the last hit; without the ++at it would find the same
  // place forever.
  for (size_t at = 0; (at = r.err.find("audio:", at)) != std::string::npos; ++at) ++audioLines;
  EXPECT_LE(audioLines, 1) << r.err;
}

// `name` becomes the end of the test's name, so it has to be unique and made of letters, digits
// and underscores.
struct StopSignalCase {
  const char* name;
  bool windowed;
  int signal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing case is shown as raw bytes.
void PrintTo(const StopSignalCase& c, std::ostream* os) { *os << c.name; }

class ClientStopSignalTest : public ::testing::TestWithParam<StopSignalCase> {};

// Waits up to `limit` for `done`; false when it never held.
bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
  return testsupport::RepeatUntil(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, limit);
}

// A stop signal ends the run as the window's close button does: exit code 0,
// and the exit work done. A store that loaded with an unreadable value is a
// change that only the exit's save writes, so a clean store afterwards shows it ran.
TEST_P(ClientStopSignalTest, EndsTheRunCleanlyAndWritesThePreferences) {
  const StopSignalCase& c = GetParam();
  if (c.windowed && std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testsupport::TempDir dir("raid_client_signal");
  const std::string data = dir / "data";
  std::filesystem::create_directories(data);
  // 1e999 is well-formed JSON but too large for a double, so `bad` cannot be read while `uuid`
  // next to it can.
  ASSERT_TRUE(dir.Write("data/prefs.json", R"({"uuid": "a-device", "bad": 1e999})"));
  const std::string pidFile = dir / "pid";
  std::vector<std::string> client = {testsupport::ClientBinary(), "--log-scenes", "--timeout", "100", "--data-dir", data};
  // Position 1 is right behind the program's path, which has to stay first.
  if (!c.windowed) client.insert(client.begin() + 1, "--headless");
  // The client's own pid, also under xvfb-run: the shell writes its pid and becomes the client.
  std::string line = "echo $$ > '" + pidFile + "'; exec";
  // Single quotes keep paths with spaces in one piece through the shell. This holds as long as no
  // argument contains a single quote itself.
  for (const std::string& arg : client) line += " '" + arg + "'";
  std::vector<std::string> argv = {"sh", "-c", line};
  if (c.windowed) argv.insert(argv.begin(), {"xvfb-run", "-a", "-s", "-screen 0 800x600x24"});
  std::string error;
  // The kill(-runner) calls below address a process group, so the child has to lead a group of its
  // own; that way the shell, xvfb-run and the client end together.
  const pid_t runner = testsupport::Spawn(argv, dir / "out", dir / "err", true, error);
  ASSERT_GT(runner, 0) << error;
  // The signal must wait for the title: sent earlier, it would test an unfinished start-up instead
  // of a running client.
  const bool atTitle = WaitFor([&] { return testsupport::ReadFile(dir / "out").find("scene: Title") != std::string::npos; },
                               std::chrono::seconds(60));
  const pid_t clientPid = std::atoi(testsupport::ReadFile(pidFile).c_str());
  // atoi gives 0 for a missing or empty pid file, and kill with pid 0 would signal the test's own
  // process group.
  if (!atTitle || clientPid <= 0) {
    ::kill(-runner, SIGKILL);
    ::waitpid(runner, nullptr, 0);
    FAIL() << "the client never reached the title: " << testsupport::ReadFile(dir / "err");
  }

  const auto sent = std::chrono::steady_clock::now();
  // Goes to the client alone. Under xvfb-run the wrapper stays alive and passes on the client's
  // exit code, which is what waitpid reads below.
  ASSERT_EQ(::kill(clientPid, c.signal), 0);
  int status = 0;
  // With WNOHANG waitpid returns 0 while the child runs and its pid once it has been reaped;
  // `status` is filled in by that last call.
  const bool ended = WaitFor([&] { return ::waitpid(runner, &status, WNOHANG) == runner; }, std::chrono::seconds(20));
  // A client that did not stop is killed and reaped first, because the assertion below leaves the
  // test and nothing would clean up after it.
  if (!ended) {
    ::kill(-runner, SIGKILL);
    ::waitpid(runner, &status, 0);
  }
  ASSERT_TRUE(ended) << "the signal was ignored";
  std::cout << "[" << c.name << "] exited "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count()
            << " ms after the signal\n";
  const std::string err = testsupport::ReadFile(dir / "err");
  // The exit code in `status` has a meaning only after a normal exit, so this check has to come
  // first.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << err;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  // With exceptions turned off a parse error gives a discarded value, which is not an object. The
  // file as written above fails this way because of 1e999, so an object here means the store was
  // written anew.
  const auto prefs = nlohmann::json::parse(testsupport::ReadFile(data + "/prefs.json"), nullptr, false);
  ASSERT_TRUE(prefs.is_object()) << "the store was not rewritten at exit";
  EXPECT_EQ(prefs.value("uuid", ""), "a-device");
  EXPECT_FALSE(prefs.contains("bad"));
}

INSTANTIATE_TEST_SUITE_P(Runs, ClientStopSignalTest,
                         ::testing::Values(StopSignalCase{"headless_SIGTERM", false, SIGTERM},
                                           StopSignalCase{"headless_SIGINT", false, SIGINT},
                                           StopSignalCase{"windowed_SIGTERM", true, SIGTERM},
                                           StopSignalCase{"windowed_SIGINT", true, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClientRun, HelpAndBadOptions) {
  RunResult help = RunClient({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  // Exit code 2 marks a refused command line, apart from the 0 of a help request.
  EXPECT_EQ(RunClient({"--frames", "nope"}).exitCode, 2);
}

TEST(ClientRun, ScriptOverOneMebibyteIsRefused) {
  testsupport::TempDir dir("raid_client_big_script");
  const std::string script = dir / "big.txt";
  {
    // The braces close the stream, so the bytes are on disk before the client opens the file. The
    // bound is 1 << 20 = 1048576 bytes and the script has 1048577.
    std::ofstream out(script);
    out << std::string((1u << 20) + 1, '#');  // one comment line, a byte over the bound
  }
  RunResult r = RunClient({"--headless", "--frames", "5", "--data-dir", dir / "data", "--script", script});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("over 1 MiB"), std::string::npos) << r.err;
}

TEST(ClientRun, MissingAssetsRootStillRunsAndExits) {
  RunResult r = RunClient({"--headless", "--log-scenes", "--frames", "10", "--assets", "/nonexistent/assets"});
  // Missing assets are not a fatal error: the run still counts its frames and ends normally.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");  // no boot scene, so no scene ever changes
}

TEST(ClientRun, ReplayOfAFilePlaysTheRaidWithoutAServerAndEndsOnTheResult) {
  testsupport::TempDir dir("raid_client_replay");
  const std::string fixture = std::string(RAID_TEST_FIXTURES) + "/ended_raid.json";
  // The default server address has nothing listening in a test: nothing may call it.
  RunResult r = RunClient({"--headless", "--log-scenes", "--replay", fixture, "--data-dir", dir / "data", "--timeout", "60"});
  // No frame limit was given, so the replay has to end the run by itself once the result is
  // reached, within the 60 seconds allowed.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "scene: Ignition\nscene: Game\nscene: Title\nscene: BattleReplay\nscene: BattleResult\n");
}

TEST(ClientRun, ReplayOfAnUnreadableFileIsOneErrorLineAndExitCodeTwo) {
  testsupport::TempDir dir("raid_client_replay_bad");
  // The array is cut off in the middle, so this file can be opened but not parsed, while
  // missing.json fails one stage earlier.
  ASSERT_TRUE(dir.Write("broken.json", "{\"history\": [1, "));
  for (const std::string& file : {dir / "missing.json", dir / "broken.json"}) {
    SCOPED_TRACE(file);
    RunResult r = RunClient({"--headless", "--replay", file, "--data-dir", dir / "data"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // rfind with position 0 can match at the very start only, which makes this a test for the
    // line's beginning.
    EXPECT_EQ(r.err.rfind("raid_client: cannot replay " + file + ": ", 0), 0u) << r.err;
  }
}

}  // namespace
