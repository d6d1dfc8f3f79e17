// A fixture with a fresh, empty database per test: an SQLite file in a
// temporary folder, or, when the suite runs on PostgreSQL, a new database in
// the test process's throwaway cluster (the test is skipped when this machine
// has no PostgreSQL server binaries).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "server/storage.h"
#include "support/pg_cluster.h"
#include "support/temp_dir.h"

namespace raid_server {

// The first column of the first row of `sql` as a number; -1 when there is no row.
inline std::int64_t Count(Connection& db, const char* sql) {
  Statement& q = db.Prepare(sql);
  std::int64_t n = q.Step() ? q.Int(0) : -1;
  q.Reset();
  return n;
}

class TempDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    if (testsupport::PostgresUnderTest()) {
      testsupport::PgCluster& cluster = testsupport::SharedPgCluster();
      if (cluster.Missing()) GTEST_SKIP() << cluster.Error();
      ASSERT_TRUE(cluster.Running()) << cluster.Error();
      path_ = cluster.NewDatabase();
    } else {
      path_ = dir_ / "game.db";
    }
  }

  bool OnPostgres() const { return IsPostgresUrl(path_); }

  testsupport::TempDir dir_{"raid_storage_test"};
  std::string path_;  // an SQLite file or a postgresql:// address
};

}  // namespace raid_server
