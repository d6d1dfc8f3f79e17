// A throwaway PostgreSQL cluster for a test process: initdb and pg_ctl from
// Debian's /usr/lib/postgresql/*/bin (or $RAID_PG_BINDIR, or PATH) into a
// temporary folder, run as the postgres user when the tests run as root (the
// server refuses root), listening only on a Unix socket in that folder on a
// port picked free. Stopped (immediate mode) and removed with the object.
//
// The storage suites run once per store: RAID_TEST_STORE=postgres (set by
// CTest for the "postgres." copies of the suites) picks this cluster.
#pragma once

#include <string>

#include "support/temp_dir.h"

namespace testsupport {

class PgCluster {
 public:
  PgCluster();
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // No initdb or pg_ctl on this machine: the PostgreSQL half of a suite is skipped.
  bool Missing() const { return missing_; }
  bool Running() const { return running_; }
  // Why it is missing or did not start (with the end of the server's log).
  const std::string& Error() const { return error_; }

  // Stops the server and starts it again; false when that failed.
  bool Restart();
  // Creates an empty database and answers its postgresql:// address.
  std::string NewDatabase();
  // Runs `sql` on the database at `url`; answers the first column of the first
  // row ("" when there is none). A failure is a std::runtime_error.
  static std::string Query(const std::string& url, const std::string& sql);

 private:
  std::string UrlOf(const std::string& database) const;

  TempDir dir_{"raid_pg"};
  std::string bin_, data_;
  int port_ = 0;
  int databases_ = 0;
  bool missing_ = false;
  bool running_ = false;
  std::string error_;
};

// True when this test process runs its storage suites on PostgreSQL.
bool PostgresUnderTest();

// The cluster of this test process, started on first use.
PgCluster& SharedPgCluster();

}  // namespace testsupport

// In a test body: skips the PostgreSQL run of the test on a machine without
// the PostgreSQL binaries, saying so.
#define SKIP_WITHOUT_THE_STORE()                                                                            \
  if (::testsupport::PostgresUnderTest() && ::testsupport::SharedPgCluster().Missing()) GTEST_SKIP() \
      << ::testsupport::SharedPgCluster().Error()
