// A fixture with a fresh database path per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "server/storage.h"
#include "support/temp_dir.h"

namespace raid_server {

class TempDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    path_ = dir_ / "game.db";
  }

  static std::int64_t Count(Connection& db, const char* sql) {
    Statement& q = db.Prepare(sql);
    std::int64_t n = q.Step() ? q.Int(0) : -1;
    q.Reset();
    return n;
  }

  testsupport::TempDir dir_{"raid_storage_test"};
  std::string path_;
};

}  // namespace raid_server
