// ParamManager loading Master/MasterParams through the packaged resources.
#include <gtest/gtest.h>

#include <string>

#include "data/base_param_master_datas.h"
#include "data/param_manager.h"
#include "data/register.h"
#include "engine/app.h"
#include "engine/resources.h"
#include "engine/world.h"

namespace Zenfold {
namespace {

// Gives each test one ParamManager on a new SharedObject. The world owns the component, so params
// is valid only until TearDown clears the world. TearDown also resets the resources, so the root
// set by one test does not reach the next.
class ParamManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    RegisterDataComponents();
    params = engine::GameObject::Create("SharedObject")->AddComponent<ParamManager>();
  }
  void TearDown() override {
    engine::World::Get().Clear();
    engine::Resources::Reset();
  }
  // Points the resources at another root and loads again into the same manager. The asset path is
  // the same under every root, so the reset comes first: an asset cached from the previous root
  // must not answer for the new one.
  void LoadFrom(const std::string& root) {
    engine::Resources::Reset();
    engine::Resources::SetRoot(root);
    params->Load();
  }
  ParamManager* params = nullptr;
};

TEST_F(ParamManagerTest, LookupsFindTheFirstRowWithTheId) {
  EXPECT_FALSE(params->IsLoaded());
  // A lookup before Load must return null rather than fail.
  EXPECT_EQ(params->GetApiData(1), nullptr);  // nothing before Load

  LoadFrom(std::string(RAID_TEST_FIXTURES) + "/Params");
  ASSERT_TRUE(params->IsLoaded());
  ASSERT_NE(params->GetApiData(1), nullptr);
  EXPECT_EQ(params->GetApiData(1)->_apiName, "/user/login");
  EXPECT_EQ(params->GetApiData(1)->_httpMethod, HttpNethod::POST);
  EXPECT_EQ(params->GetApiData(2)->_httpMethod, HttpNethod::GET);
  // An id without a row gives null, not a default row.
  EXPECT_EQ(params->GetApiData(16), nullptr);
  ASSERT_NE(params->GetWeaponMasterData(1001), nullptr);
  EXPECT_EQ(params->GetWeaponMasterData(1001)->ToString(), "Sword,10,5,3,100,1,w01,15");
  EXPECT_EQ(params->GetArmorMasterData(2001)->_name, "兜");
  EXPECT_EQ(params->GetCharaMasterData(1)->_baseParam.ToString(), "10,5,3,100");
  EXPECT_EQ(params->GetBossData(101)->ToString(), "0,0,0,900,2,炎竜");
  // Id 1 exists among the characters but not among the bosses, so each table is searched on its
  // own.
  EXPECT_EQ(params->GetBossData(1), nullptr);
}

TEST_F(ParamManagerTest, AMasterDataTypeIsAcceptedAsWell) {
  LoadFrom(std::string(RAID_TEST_FIXTURES) + "/TypedParams");
  ASSERT_NE(params->GetApiData(7), nullptr);
  EXPECT_EQ(params->GetApiData(7)->_httpMethod, HttpNethod::POST_FORM);
}

TEST_F(ParamManagerTest, MissingOrForeignResourcesLeaveEveryLookupEmpty) {
  // Two ways to fail: a root that does not exist, and a root whose asset is of another kind. Both
  // must leave the manager unloaded, with null from every lookup.
  for (const char* root : {"/NoSuchRoot", "/WrongKindParams"}) {
    SCOPED_TRACE(root);
    LoadFrom(std::string(RAID_TEST_FIXTURES) + root);
    EXPECT_FALSE(params->IsLoaded());
    for (int id = 0; id < kApiIdCount; ++id) EXPECT_EQ(params->GetApiData(id), nullptr);
    EXPECT_EQ(params->GetCharaMasterData(1), nullptr);
  }
}

TEST_F(ParamManagerTest, MasterParamsLoadsTheSameAssetOnItsOwn) {
  struct Case {
    const char* root;
    bool loaded;
  };
  // The same four roots as in the manager tests, read here through MasterParams::Load without a
  // ParamManager. The two good roots must give an object with API rows, the two bad ones an empty
  // pointer.
  for (const Case& c : {Case{"/Params", true}, Case{"/TypedParams", true}, Case{"/NoSuchRoot", false},
                        Case{"/WrongKindParams", false}}) {
    engine::Resources::Reset();
    engine::Resources::SetRoot(std::string(RAID_TEST_FIXTURES) + c.root);
    auto master = MasterParams::Load();
    EXPECT_EQ(static_cast<bool>(master), c.loaded) << c.root;
    if (master && c.loaded) {
      EXPECT_FALSE(master->_apiDatas.empty()) << c.root;
    }
  }
}

// The loader of the master asset base, reached as a derived asset reaches it.
struct SampleMasterDatas : BaseParamMasterDatas {
  std::string_view Kind() const override { return "SampleMasterDatas"; }
  // Public wrapper that fixes the template argument, so a test can call the base's loader.
  static std::shared_ptr<MasterParamsAsset> LoadParams(const std::string& path) {
    return LoadMasterDatas<MasterParamsAsset>(path);
  }
};

TEST_F(ParamManagerTest, TheMasterAssetBaseLoadsOnlyItsKind) {
  engine::Resources::SetRoot(std::string(RAID_TEST_FIXTURES) + "/TypedParams");
  auto typed = SampleMasterDatas::LoadParams(ParamManager::kMasterParamsPath);
  ASSERT_NE(typed, nullptr);
  EXPECT_NE(typed->params()->GetApiData(7), nullptr);
  EXPECT_EQ(SampleMasterDatas::LoadParams("Master/NoSuchAsset"), nullptr);
  // The untyped file loads as plain JSON: another kind.
  engine::Resources::Reset();
  engine::Resources::SetRoot(std::string(RAID_TEST_FIXTURES) + "/Params");
  EXPECT_EQ(SampleMasterDatas::LoadParams(ParamManager::kMasterParamsPath), nullptr);
}

// A failed load after a good one must not keep the old rows: id 1 is found after the first load
// and gone after the second.
TEST_F(ParamManagerTest, ALaterLoadReplacesTheData) {
  LoadFrom(std::string(RAID_TEST_FIXTURES) + "/Params");
  ASSERT_NE(params->GetApiData(1), nullptr);
  LoadFrom(std::string(RAID_TEST_FIXTURES) + "/WrongKindParams");
  EXPECT_EQ(params->GetApiData(1), nullptr);
}

TEST_F(ParamManagerTest, TheShippedMasterDataHasARowForEveryApi) {
  LoadFrom(std::string(RAID_SOURCE_DIR) + "/assets");
  ASSERT_TRUE(params->IsLoaded());
  // Ids run from 0 to kApiIdCount - 1 without gaps. The assert stops at the first missing row,
  // before the next line dereferences it, and prints the name of that id.
  for (int id = 0; id < kApiIdCount; ++id) {
    ASSERT_NE(params->GetApiData(id), nullptr) << ApiIdName(static_cast<ApiId>(id));
    EXPECT_EQ(params->GetApiData(id)->_id, id);
  }
}

}  // namespace
}  // namespace Zenfold
