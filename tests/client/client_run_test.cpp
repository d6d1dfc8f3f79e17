// Runs the real client binary headless and reads what it prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using testsupport::RunClient;
using testsupport::RunResult;

TEST(ClientRun, StartUpChainReachesTheTitle) {
  testsupport::TempDir dir("raid_client_run");
  RunResult r = RunClient({"--headless", "--log-scenes", "--frames", "120", "--data-dir", dir / "data"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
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
  RunResult r = testsupport::Run({"xvfb-run", "-a", "-s", "-screen 0 800x600x24", testsupport::ClientBinary(),
                                  "--log-scenes", "--frames", "90", "--data-dir", dir / "data", "--screenshot", png},
                                 std::chrono::seconds(120));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("scene: Title"), std::string::npos) << r.out;
  ASSERT_TRUE(std::filesystem::exists(png));  // read back from the window's canvas
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST(ClientRun, HelpAndBadOptions) {
  RunResult help = RunClient({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_EQ(RunClient({"--frames", "nope"}).exitCode, 2);
}

TEST(ClientRun, MissingAssetsRootStillRunsAndExits) {
  RunResult r = RunClient({"--headless", "--log-scenes", "--frames", "10", "--assets", "/nonexistent/assets"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");  // no boot scene, so no scene ever changes
}

TEST(ClientRun, ReplayOfAFilePlaysTheRaidWithoutAServerAndEndsOnTheResult) {
  testsupport::TempDir dir("raid_client_replay");
  const std::string fixture = std::string(RAID_TEST_FIXTURES) + "/ended_raid.json";
  // The default server address has nothing listening in a test: nothing may call it.
  RunResult r = RunClient({"--headless", "--log-scenes", "--replay", fixture, "--data-dir", dir / "data", "--timeout", "60"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "scene: Ignition\nscene: Game\nscene: Title\nscene: BattleReplay\nscene: BattleResult\n");
}

TEST(ClientRun, ReplayOfAnUnreadableFileIsOneErrorLineAndExitCodeTwo) {
  testsupport::TempDir dir("raid_client_replay_bad");
  ASSERT_TRUE(dir.Write("broken.json", "{\"history\": [1, "));
  for (const std::string& file : {dir / "missing.json", dir / "broken.json"}) {
    SCOPED_TRACE(file);
    RunResult r = RunClient({"--headless", "--replay", file, "--data-dir", dir / "data"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("raid_client: cannot replay " + file + ": ", 0), 0u) << r.err;
  }
}

}  // namespace
