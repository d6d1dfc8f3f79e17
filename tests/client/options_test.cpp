/*
 * Checks the command-line parser inside the test process, without starting a client. ParseOptions
 * takes the arguments without the program's name and a string for the reason. A good line gives an
 * object with the parsed options and defaults for the rest; a bad one gives nothing and fills in
 * the reason.
 */
#include <gtest/gtest.h>

#include "client/options.h"

using client::ParseOptions;

TEST(Options, ParsesTheCommandLineContract) {
  std::string error;
  auto o = ParseOptions({"--headless", "--frames", "120", "--screenshot", "a.png", "--log-scenes", "--data-dir", "/tmp/d",
                         "--assets", "/tmp/a", "--api-host", "example.org", "--api-domain", "127.0.0.1:5000/x",
                         "--api-ca-file", "ca.pem", "--script", "s.txt", "--timeout", "2.5"},
                        error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 120);
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_TRUE(o->logScenes);
  EXPECT_EQ(o->dataDir, "/tmp/d");
  EXPECT_EQ(o->assetsDir, "/tmp/a");
  EXPECT_EQ(o->apiHost, "example.org");
  EXPECT_EQ(o->apiDomain, "127.0.0.1:5000/x");
  EXPECT_EQ(o->apiCaFile, "ca.pem");
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_DOUBLE_EQ(o->timeoutSeconds, 2.5);
  auto d = ParseOptions({}, error);
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->headless);
  // -1 stands for no frame limit given; it cannot come from the command line, where negative
  // counts are refused.
  EXPECT_EQ(d->frames, -1);
  EXPECT_EQ(d->apiHost, "127.0.0.1");
}

TEST(Options, RejectsBadCommandLinesWithAReason) {
  // The last five rows are numbers to a floating-point parser and still unusable: 1e30 does not
  // fit an int, nan and inf are not finite, and 1e300 is finite but refused as a time.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"}, {"--frames", "abc"}, {"--frames", "-3"}, {"--frames", "1.5"}, {"--timeout", "x"}, {"--bogus"}, {"--api-ca-file"},
      {"--frames", "1e30"}, {"--frames", "nan"}, {"--timeout", "inf"}, {"--timeout", "nan"}, {"--timeout", "1e300"}};
  for (const auto& args : bad) {
    // Declared inside the loop, so a reason left by an earlier row cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(ParseOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}
