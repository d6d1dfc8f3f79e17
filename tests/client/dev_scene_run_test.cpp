// The developer scenes from the command line: each opens headless instead of
// the game's flow, runs a few hundred frames without a warning and leaves a
// picture; a name outside the table is refused in one line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "client/dev_scenes.h"
#include "engine/app.h"
#include "engine/render.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using testsupport::RunClient;
using testsupport::RunResult;

// Counts line breaks, not lines: text without a final break counts one less, so a result of 1 also
// shows that the message was ended properly.
int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class DevSceneRunTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DevSceneRunTest, RunsHeadlessWithAPictureAndNoWarning) {
  // The names in the suite's list are typed by hand; one that has left the scene table fails here
  // before a client is started for it.
  ASSERT_NE(client::FindDevScene(GetParam()), nullptr);
  testsupport::TempDir dir("raid_dev_scene");
  const std::string png = dir / "scene.png";
  RunResult r = RunClient({"--headless", "--scene", GetParam(), "--log-scenes", "--frames", "300", "--screenshot", png,
                           "--data-dir", dir / "data"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  // --log-scenes prints the scene changes of the game's flow on standard output, so silence means
  // that flow never began.
  EXPECT_EQ(r.out, "") << "the game's scenes started: " << r.out;
  ASSERT_TRUE(std::filesystem::exists(png));
  // Not a blank canvas: the picture has many different colours.
  engine::RegisterEngineTypes();
  // The client that drew the picture was another process, so the test registers the engine's types
  // for itself above and decodes the file here.
  auto shot = engine::Texture::LoadFile(png);
  ASSERT_TRUE(shot);
  std::set<uint32_t> colours;
  // A grid of every 37th pixel is enough to judge variety at little cost: a 1080 x 1920 picture
  // gives 30 x 52 = 1560 samples.
  for (int y = 0; y < shot->height(); y += 37)
    for (int x = 0; x < shot->width(); x += 37) {
      const engine::Color c = shot->PixelAt(x, y);
      // Packs the three channels into one number so that equal colours fall together: 255, 128, 0
      // becomes 0xFF8000. Alpha is left out.
      colours.insert(c.R8() << 16 | c.G8() << 8 | c.B8());
    }
  EXPECT_GT(colours.size(), 50u);
}

// A scene added to the table is not run until its name is added here too; the help test below
// walks the table itself.
INSTANTIATE_TEST_SUITE_P(Scenes, DevSceneRunTest,
                         ::testing::Values("Battle", "Showcase", "CharaPreview", "EffectPreview", "Pad"));

TEST(DevSceneOption, ASceneOpensInAWindowOnAVirtualDisplay) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testsupport::TempDir dir("raid_dev_scene_window");
  const std::string png = dir / "window.png";
  RunResult r = testsupport::Run({"xvfb-run", "-a", "-s", "-screen 0 800x600x24", testsupport::ClientBinary(), "--scene",
                                  "Showcase", "--frames", "90", "--data-dir", dir / "data", "--screenshot", png},
                                 std::chrono::seconds(120));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(std::filesystem::exists(png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST(DevSceneOption, HelpListsEveryScene) {
  RunResult r = RunClient({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  // The spaces on both sides make the whole name match, so a longer name that begins the same way
  // cannot stand in for it.
  for (const client::DevScene& scene : client::DevScenes())
    EXPECT_NE(r.out.find("  " + std::string(scene.name) + " "), std::string::npos) << scene.name << "\n" << r.out;
}

TEST(DevSceneOption, ABadSceneIsOneLineAndExitCodeTwo) {
  // `says` is searched for inside the error line, so the wording around it may change freely.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--headless", "--scene", "Nowhere", "--frames", "5"}, "unknown scene \"Nowhere\""},
      {{"--headless", "--scene", "battle", "--frames", "5"}, "unknown scene \"battle\""},  // names are exact
      {{"--headless", "--scene", "Battle", "--replay", "raid.json"}, "cannot be used together"},
  };
  for (const Case& c : cases) {
    RunResult r = RunClient(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.says;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // An option at the end of the line with nothing behind it is refused by name before any scene is
  // looked up.
  RunResult missing = RunClient({"--scene"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("--scene needs a value"), std::string::npos) << missing.err;
}

}  // namespace
