/*
 * Checks how assets are found, cached, loaded over time and let go, and how templates turn JSON
 * into trees of objects. The fixture points Resources at the test fixtures and registers the
 * component types the templates name. Recorder and Holder then show in what order fields,
 * references and hooks are handled. Work that is put off, such as async loads and unloading,
 * finishes when the world is stepped, so those tests call Step before they look at the result.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"
#include "recorder.h"

using namespace engine;
using enginetest::Log;
using enginetest::Recorder;
using enginetest::Step;

namespace {

// Records what it saw when it woke up, to prove fields are read before hooks run.
class Holder : public Component {
  ENGINE_COMPONENT(Holder)
 public:
  Ref<GameObject> target;
  Ref<Recorder> recorder;
  float speed = 0;
  // Stays at -1 until Awake has run. 0 would mean that it ran before the field was read.
  float speedAtAwake = -1;
  void Deserialize(const TemplateFields& f) override {
    target = f.Object("target");
    recorder = f.ComponentOf<Recorder>("recorder");
    f.Read("speed", speed);
  }

 protected:
  void Awake() override { speedAtAwake = speed; }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineTypesForTests();
    Resources::Reset();
    Resources::SetRoot(RAID_TEST_FIXTURES);
    // The log is shared by the whole program and would still hold the entries of earlier tests.
    Log().clear();
  }
  void TearDown() override {
    World::Get().Clear();
    Resources::Reset();
  }
  static void RegisterEngineTypesForTests() {
    ObjectTemplate::RegisterAssetType();
    ComponentRegistry::Register<Recorder>();
    ComponentRegistry::Register<Holder>();
  }
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndCaches) {
  auto a = Resources::Load<JsonAsset>("Data/Plain");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->json()["answer"], 42);
  // Compares pointers: the second load must return the very same asset, not an equal copy.
  EXPECT_EQ(Resources::Load<JsonAsset>("Data/Plain"), a);
  EXPECT_TRUE(Resources::IsCached("Data/Plain"));
}

TEST_F(ResourcesTest, MissingMalformedAndUnsafePathsGiveNothing) {
  EXPECT_FALSE(Resources::Load("Data/Missing"));
  EXPECT_FALSE(Resources::Load("Templates/Broken"));
  EXPECT_FALSE(Resources::Load("../engine/fixtures/Data/Plain"));
  EXPECT_FALSE(Resources::Load("/etc/passwd"));
  EXPECT_FALSE(Resources::Load<ObjectTemplate>("Data/Plain"));  // a plain JSON asset is not a template
}

TEST_F(ResourcesTest, AsyncLoadIsPendingUntilTheEndOfTheFrame) {
  auto req = Resources::LoadAsync("Data/Plain");
  EXPECT_FALSE(req->isDone());
  EXPECT_FLOAT_EQ(req->progress(), 0.f);
  Step();
  EXPECT_TRUE(req->isDone());
  EXPECT_FLOAT_EQ(req->progress(), 1.f);
  ASSERT_TRUE(req->asset());
  auto missing = Resources::LoadAsync("Data/Missing");
  // A missing file also needs the step. Its request then ends as done with no asset, so callers
  // have to check asset() as well as isDone().
  Step();
  EXPECT_TRUE(missing->isDone());
  EXPECT_FALSE(missing->asset());
}

TEST_F(ResourcesTest, UnloadUnusedKeepsReferencedAssets) {
  auto held = Resources::Load("Data/Plain");
  // The result is dropped at once, which leaves the cache as the last holder, while `held` keeps
  // the other asset in use.
  Resources::Load("Templates/Button");
  auto op = Resources::UnloadUnusedAssets();
  EXPECT_FALSE(op->isDone());
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(Resources::IsCached("Data/Plain"));
  EXPECT_FALSE(Resources::IsCached("Templates/Button"));
  // Naming an asset removes it from the cache even though the test still holds it, unlike the
  // sweep above.
  Resources::UnloadAsset(held);
  EXPECT_FALSE(Resources::IsCached("Data/Plain"));
}

TEST_F(ResourcesTest, TemplateBuildsTreeResolvesReferencesAndRunsHooksAfterFields) {
  GameObject* panel = ObjectTemplate::Instantiate("Templates/Panel");
  ASSERT_NE(panel, nullptr);
  auto* holder = panel->GetComponent<Holder>();
  ASSERT_NE(holder, nullptr);
  EXPECT_FLOAT_EQ(holder->speedAtAwake, 2.5f);
  GameObject* ok = panel->Find("Body/okButton");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(holder->target.get(), ok);
  EXPECT_NE(ok->Find("Label"), nullptr);                     // built from the included template
  EXPECT_EQ(ok->transform().sizeDelta, (Vector2{200, 80}));  // the include's own layout...
  EXPECT_EQ(ok->transform().anchoredPosition, (Vector2{0, 300}));  // ...with the override on top
  // The reference leads into a branch that is inactive, so references are resolved without waiting
  // for their target to wake up.
  ASSERT_TRUE(holder->recorder);
  EXPECT_EQ(holder->recorder->tag, "deep");
  EXPECT_FALSE(panel->FindDeep("deep")->activeInHierarchy());
  // Only the active button woke up; the inactive branch waits for its first activation.
  EXPECT_EQ(Log(), (std::vector<std::string>{"button.Awake", "button.OnEnable"}));
  EXPECT_EQ(panel->components().size(), 1u);  // the unknown component type was skipped
}

TEST_F(ResourcesTest, BadTemplatesInstantiateNothing) {
  EXPECT_EQ(ObjectTemplate::Instantiate("Templates/Missing"), nullptr);
  EXPECT_EQ(ObjectTemplate::Instantiate("Templates/Broken"), nullptr);
  EXPECT_EQ(ObjectTemplate::Instantiate("Templates/NoRoot"), nullptr);
  GameObject* loop = ObjectTemplate::Instantiate("Templates/Loop");  // a cycle ends at the depth limit
  EXPECT_NE(loop, nullptr);
}

TEST_F(ResourcesTest, AJsonFileOverTheBoundIsRefusedUnparsed) {
  // The process id keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("raid_resources_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&dir](const char* name, std::size_t bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    // The text around the padding is 11 characters, 9 before and 2 after, so `bytes` must be at
    // least 11.
    out << "{\"pad\": \"" << std::string(bytes - 11, ' ') << "\"}";  // `bytes` long and valid
  };
  write("AtBound.json", Resources::kMaxJsonBytes);
  // One byte more than the file above, so the pair pins the limit exactly: the bound itself is
  // still allowed.
  write("OverBound.json", Resources::kMaxJsonBytes + 1);
  Resources::SetRoot(dir.string());
  EXPECT_TRUE(Resources::Load<JsonAsset>("AtBound"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Resources::Load("OverBound"));
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("OverBound.json: cannot be read or is longer than"), std::string::npos) << log;
  std::filesystem::remove_all(dir);
}

TEST_F(ResourcesTest, ObjectsNestedTooDeepAreLeftOutOfTheTree) {
  nlohmann::json def;
  nlohmann::json* at = &def;
  for (int i = 0; i < 100; ++i) {
    (*at)["name"] = "level";
    // Moves down to the new, still null element, which becomes an object when it is given a name.
    // The pointer stays good because each list gets just one element.
    at = &(*at)["children"].emplace_back();
  }
  (*at)["name"] = "leaf";
  testing::internal::CaptureStderr();
  GameObject* root = ObjectTemplate::InstantiateDefinition(def, nullptr, "deep");
  std::string log = testing::internal::GetCapturedStderr();
  ASSERT_NE(root, nullptr);
  int levels = 0;
  // Counts the steps down from the root, which is itself not counted. Of the 100 steps in the
  // definition 64 are built, and the rest is cut off without losing the tree above it.
  for (GameObject* o = root; o->ChildCount() > 0; o = o->Child(0)) ++levels;
  EXPECT_EQ(levels, 64);
  EXPECT_NE(log.find("template deep: objects nested more than 64 levels deep"), std::string::npos) << log;
}

}  // namespace

namespace {

TEST(TemplateFieldsTest, AnIntegerFieldTakesOnlyNumbersThatFitAnInt) {
  struct Case {
    const char* json;
    int expected;  // 42: refused, the field keeps its value
  };
  // The first three show that both ends of the int range are allowed, and 2.9 loses its fraction.
  // Then come numbers just outside, 2147483648 and -2147483649, and far larger ones, such as 2^64
  // - 1, which would wrap to -1. Text is refused even if it reads as a number.
  const Case cases[] = {
      {R"({"n": 7})", 7},
      {R"({"n": -2147483648})", -2147483648},
      {R"({"n": 2147483647})", 2147483647},
      {R"({"n": 2.9})", 2},
      {R"({"n": 2147483648})", 42},
      {R"({"n": 4294967297})", 42},  // would wrap to 1
      {R"({"n": -2147483649})", 42},
      {R"({"n": 18446744073709551615})", 42},
      {R"({"n": 1e300})", 42},
      {R"({"n": "7"})", 42},
  };
  for (const Case& c : cases) {
    const nlohmann::json fields = nlohmann::json::parse(c.json);
    // 42 is not the value of any case's number, so finding it afterwards means that the field was
    // left alone.
    int n = 42;
    TemplateFields(fields, nullptr, "test").Read("n", n);
    EXPECT_EQ(n, c.expected) << c.json;
  }
}

}  // namespace
