// A fixture with a fresh database path per test, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "server/storage.h"

namespace raid_server {

class TempDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* unit = ::testing::UnitTest::GetInstance();
    dir_ = std::filesystem::temp_directory_path() /
           ("raid_storage_test_" + std::to_string(unit->random_seed()) + "_" + unit->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "game.db").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::int64_t Count(Connection& db, const char* sql) {
    Statement& q = db.Prepare(sql);
    std::int64_t n = q.Step() ? q.Int(0) : -1;
    q.Reset();
    return n;
  }

  std::filesystem::path dir_;
  std::string path_;
};

}  // namespace raid_server
