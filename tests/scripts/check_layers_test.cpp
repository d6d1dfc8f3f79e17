/*
 * Runs the layer check script through bash and judges it by its exit status and its messages. It
 * is run on the real source tree and on small trees written to temporary folders, each made of a
 * README with a layer table, a set of files that keeps the layers, and the changes of one case.
 * Status 0 means the layers hold, 1 that faults were found and 2 that there is no table to check
 * against.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

// The initial -1 matches none of the statuses the tests expect.
struct CheckRun {
  int status = -1;
  std::string output;
};

// Joins standard output and standard error, so a test finds a message whichever stream the script
// wrote it to. The run is given 60 seconds.
CheckRun CheckLayers(const std::string& root) {
  const testsupport::RunResult run = testsupport::Run({"bash", RAID_CHECK_LAYERS, root}, std::chrono::seconds(60));
  return {run.exitCode, run.out + run.err};
}

// Three layers, lowest first; `plain/` may use nothing but itself.
constexpr const char* kReadme = R"(# tree
<!-- layers:begin -->
| Rank | Folder | May include only |
|---|---|---|
| 1 | `base/` | |
| 2 | `base/plain/` | none |
| 3 | `mid/` | |
| 4 | `top/` | `mid/`, `base/log.h` |
<!-- layers:end -->
)";

// A tree that holds its layers; each case adds or replaces files.
const std::map<std::string, std::string> kCleanTree = {
    {"base/log.h", "#pragma once\n"},
    {"base/core.h", "#pragma once\n#include \"base/log.h\"\n#include <vector>\n"},
    {"base/plain/record.h", "#pragma once\n#include \"base/plain/field.h\"\n"},
    {"base/plain/field.h", "#pragma once\n"},
    {"mid/thing.h", "#pragma once\n#include \"base/core.h\"\n#include \"base/plain/record.h\"\n"},
    {"mid/thing.cpp", "#include \"mid/thing.h\"\n"},
    {"top/app.cpp", "#include \"mid/thing.h\"\n#include \"base/log.h\"\n"},
    {"tests/anything_test.cpp", "#include \"top/app.h\"\n"},
    {"base/CMakeLists.txt", "add_library(raid_base STATIC core.cpp)\n"},
    {"base/plain/CMakeLists.txt", "add_library(raid_base_plain STATIC field.cpp)\n"},
    {"mid/CMakeLists.txt", "add_library(raid_mid STATIC thing.cpp)\ntarget_link_libraries(raid_mid PUBLIC raid_base_plain raid_base)\n"},
    {"top/CMakeLists.txt", "add_executable(raid_top app.cpp)  # links down only\ntarget_link_libraries(raid_top PRIVATE raid_mid)\n"},
};

// Writes the table and the clean tree with the changes laid over a copy of it: a known path such
// as "base/core.h" is replaced, a new one such as "extra/thing.cpp" is added. It returns void
// because the ASSERT macros require that.
void WriteTree(const testsupport::TempDir& dir, const std::map<std::string, std::string>& changes) {
  ASSERT_TRUE(dir.Write("README.md", kReadme));
  std::map<std::string, std::string> files = kCleanTree;
  for (const auto& [name, text] : changes) files[name] = text;
  for (const auto& [name, text] : files) ASSERT_TRUE(dir.Write(name, text)) << name;
}

TEST(CheckLayersTest, TheRealTreeHoldsItsLayers) {
  const CheckRun run = CheckLayers(RAID_SOURCE_DIR);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("layers hold"), std::string::npos) << run.output;
}

// The tree holds tests/anything_test.cpp, which includes a header of the top layer although tests/
// has no rank in the table; status 0 shows that this is accepted.
TEST(CheckLayersTest, ACleanTreePassesAndTestsMayIncludeAnything) {
  testsupport::TempDir dir("raid_layers");
  WriteTree(dir, {});
  const CheckRun run = CheckLayers(dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST(CheckLayersTest, PlantedFaultsFailNamingTheFileAndLine) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> changes;
    const char* expected;
  };
  const Case cases[] = {
      {"an upward include", {{"base/core.h", "#pragma once\n\n#include \"mid/thing.h\"\n"}},
       "base/core.h:3: includes \"mid/thing.h\": mid/ (rank 3) is above base/ (rank 1)"},
      {"an upward include from a nested folder", {{"base/plain/field.h", "#pragma once\n#include \"base/core.h\"\n"}},
       "base/plain/field.h:2: includes \"base/core.h\": base/plain/ may include only none"},
      {"an include outside the allowed list", {{"top/app.cpp", "#include \"base/core.h\"\n"}},
       "top/app.cpp:1: includes \"base/core.h\": top/ may include only mid/,base/log.h"},
      {"an include with spaces after the hash", {{"mid/thing.cpp", "#  include  \"top/app.h\"\n"}},
       "mid/thing.cpp:1: includes \"top/app.h\": top/ (rank 4) is above mid/ (rank 3)"},
      {"a cycle inside one folder", {{"base/log.h", "#pragma once\n#include \"base/core.h\"\n"}},
       "include cycle among these files"},
      {"a library linking one above it",
       {{"base/CMakeLists.txt", "add_library(raid_base STATIC core.cpp)\ntarget_link_libraries(raid_base\n  PUBLIC raid_mid)\n"}},
       "base/CMakeLists.txt:2: raid_base (base/, rank 1) links raid_mid (mid/, rank 3)"},
      {"a source folder without a rank", {{"extra/thing.cpp", "int x;\n"}},
       "extra/ holds C++ sources but has no rank in the layer table"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps an earlier fault from failing a later one.
    testsupport::TempDir dir("raid_layers");
    WriteTree(dir, c.changes);
    const CheckRun run = CheckLayers(dir.path());
    EXPECT_EQ(run.status, 1) << c.what << "\n" << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.what << "\n" << run.output;
  }
}

// Writes its files directly, because WriteTree would add a README with the table. Status 2 keeps a
// check that could not run apart from one that found faults.
TEST(CheckLayersTest, AMissingTableIsAnErrorNotAPass) {
  testsupport::TempDir dir("raid_layers");
  ASSERT_TRUE(dir.Write("README.md", "# no table here\n"));
  ASSERT_TRUE(dir.Write("base/a.h", "#pragma once\n"));
  const CheckRun run = CheckLayers(dir.path());
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("no layer table"), std::string::npos) << run.output;
}

}  // namespace
