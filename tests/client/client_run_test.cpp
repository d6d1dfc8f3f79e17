// Runs the real client binary headless and reads what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct ClientResult {
  int exitCode;
  std::string out;
};

ClientResult RunCommand(const std::string& cmd) {
  ClientResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

ClientResult RunClient(const std::string& args, const std::string& prefix = "") {
  return RunCommand(prefix + std::string(RAID_BINARY_DIR) + "/client/raid_client " + args + " 2>/dev/null");
}

TEST(ClientRun, StartUpChainReachesTheTitle) {
  auto dir = std::filesystem::temp_directory_path() / ("raid_client_run_" + std::to_string(getpid()));
  ClientResult r = RunClient("--headless --log-scenes --frames 120 --data-dir " + dir.string());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "scene: Ignition\nscene: Game\nscene: Title\n");
  std::filesystem::remove_all(dir);
}

TEST(ClientRun, ScreenshotOfTheLastFrameIsWritten) {
  auto png = std::filesystem::temp_directory_path() / ("raid_client_shot_" + std::to_string(getpid()) + ".png");
  ClientResult r = RunClient("--headless --frames 30 --screenshot " + png.string());
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_TRUE(std::filesystem::exists(png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  std::filesystem::remove(png);
}

TEST(ClientRun, WindowedClientRunsOnAVirtualDisplay) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  auto png = std::filesystem::temp_directory_path() / ("raid_client_window_" + std::to_string(getpid()) + ".png");
  auto dir = std::filesystem::temp_directory_path() / ("raid_client_window_data_" + std::to_string(getpid()));
  ClientResult r = RunClient("--log-scenes --frames 90 --data-dir " + dir.string() + " --screenshot " + png.string(),
                             "xvfb-run -a -s '-screen 0 800x600x24' ");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("scene: Title"), std::string::npos) << r.out;
  ASSERT_TRUE(std::filesystem::exists(png));  // read back from the window's canvas
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  std::filesystem::remove(png);
  std::filesystem::remove_all(dir);
}

TEST(ClientRun, HelpAndBadOptions) {
  ClientResult help = RunClient("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_EQ(RunClient("--frames nope").exitCode, 2);
}

TEST(ClientRun, MissingAssetsRootStillRunsAndExits) {
  ClientResult r = RunClient("--headless --log-scenes --frames 10 --assets /nonexistent/assets");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");  // no boot scene, so no scene ever changes
}

}  // namespace
