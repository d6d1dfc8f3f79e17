/*
 * Checks a service slot kept per type, through which code reaches a record without knowing who
 * holds it. An owner component provides a lookup function, Get() runs it to find the record, and
 * the slot counts as empty once the owner is destroyed or withdraws. The slot is static, so the
 * fixture withdraws and clears the world after each test.
 */
#include "core/service.h"

#include <gtest/gtest.h>

#include "engine/object.h"
#include "engine/world.h"

namespace {

struct PlayerRecord {
  int level = 0;
};

class Holder : public engine::Component {
 public:
  PlayerRecord record;
};

using RecordService = Zenfold::Service<PlayerRecord>;

class ServiceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RecordService::Withdraw(nullptr);
    engine::World::Get().Clear();
  }
  Holder* MakeHolder(const char* name) { return engine::GameObject::Create(name)->AddComponent<Holder>(); }
};

TEST_F(ServiceTest, AbsentUntilProvidedAndWhileTheLookupFindsNothing) {
  EXPECT_EQ(RecordService::Get(), nullptr);
  Holder* holder = MakeHolder("root");
  PlayerRecord* found = nullptr;
  // The lookup reads found through a reference on each Get(), so setting it later takes effect
  // without providing again.
  RecordService::Provide(holder, [&found] { return found; });
  EXPECT_EQ(RecordService::Get(), nullptr);
  found = &holder->record;
  EXPECT_EQ(RecordService::Get(), &holder->record);
}

TEST_F(ServiceTest, GoneWithItsOwnerWithoutBeingWithdrawn) {
  Holder* holder = MakeHolder("root");
  RecordService::Provide(holder, [holder] { return &holder->record; });
  ASSERT_NE(RecordService::Get(), nullptr);
  engine::GameObject::Destroy(holder->gameObject());
  // A frame has to pass so that the check covers the time after the destruction has been carried
  // out.
  engine::World::Get().Step(1.f / 60.f);
  // The lookup would touch a destroyed component; it must not run.
  EXPECT_EQ(RecordService::Get(), nullptr);
}

TEST_F(ServiceTest, OnlyTheProvidingOwnerWithdrawsAndANewProviderReplacesTheOld) {
  Holder* first = MakeHolder("first");
  Holder* second = MakeHolder("second");
  RecordService::Provide(first, [first] { return &first->record; });
  RecordService::Withdraw(second);  // a duplicate root going away
  EXPECT_EQ(RecordService::Get(), &first->record);

  RecordService::Provide(second, [second] { return &second->record; });
  EXPECT_EQ(RecordService::Get(), &second->record);
  // The first owner has been replaced, so its late withdrawal must leave the second one's record
  // in place.
  RecordService::Withdraw(first);
  EXPECT_EQ(RecordService::Get(), &second->record);
  RecordService::Withdraw(second);
  EXPECT_EQ(RecordService::Get(), nullptr);
}

}  // namespace
