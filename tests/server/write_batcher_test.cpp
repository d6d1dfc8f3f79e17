// The writer's answers on a real SQLite file, with the WAL's flush replaced
// where a failing disk must be seen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <future>
#include <string>

#include "server/router.h"
#include "server/write_batcher.h"
#include "support/temp_dir.h"

namespace raid_server {
namespace {

// Fails the way fdatasync does, with -1 and errno set, and leaves the file alone, so only the
// flush goes wrong, not the writes before it.
int FailingSync(int) {
  errno = EIO;
  return -1;
}

// Runs `request` through the writer and waits for its answer.
ApiReply Call(WriteBatcher& writer, const ApiRequest& request) {
  // The callback holds a reference to this local promise; blocking in get() keeps the frame alive
  // until the answer is set. A second answer to the same request would make set_value throw.
  std::promise<ApiReply> reply;
  writer.AsyncHandle(request, [&reply](ApiReply r) { reply.set_value(std::move(r)); });
  return reply.get_future().get();
}

const GameData& Data() {
  // Loaded on first use and kept until the process ends, so the tests in a run share one parse of
  // the JSON files.
  static const GameData data = GameData::Load(RAID_SOURCE_DIR "/assets/Master/MasterParams.json",
                                              RAID_SOURCE_DIR "/server/data/game_rules.json");
  return data;
}

// A sign-up from `device`: a call that writes.
ApiRequest SignUp(const std::string& device) {
  ApiRequest request;
  request.method = "POST";
  request.target = std::string(kBasePath) + Data().Master().GetApiData(0)->_apiName;
  request.contentType = "application/json";
  // `device` is pasted into the JSON unescaped, so it must hold no quote or backslash.
  request.body = R"({"uniqueId":")" + device + R"(","userName":"w"})";
  request.address = "10.0.0.1";
  return request;
}

TEST(WriteBatcherTest, ACallIsAnsweredAsDurableOnlyWhenItsFlushSucceeded) {
  struct Case {
    const char* what;
    int (*walSync)(int fd);
    int status;
    int code;
  };
  const Case cases[] = {
      {"flushed", nullptr, 200, 0},
      {"the flush failed", &FailingSync, 500, 999001},
  };
  const ServerConfig config;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder per row makes the device unknown again each time. Locals are destroyed in
    // reverse order, so the writer goes before the router and database it was given, and the
    // folder goes last.
    testsupport::TempDir dir("raid_writer");
    Database db(dir / "writer.db", kDefaultWriteWait, FileSharing::ThisProcess, c.walSync);
    ServerState state{config, Data(), db, "notice"};
    Router router(state);
    WriteBatcher writer(db, router, kDefaultWriteWait);
    const ApiRequest signUp = SignUp("writer-device");
    const ApiReply reply = Call(writer, signUp);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_EQ(nlohmann::json::parse(reply.body).value("code", 0), c.code) << reply.body;
  }
}

TEST(WriteBatcherTest, ALaterWriteRunsInABatchAndOneThatFailsUndoesOnlyItself) {
  const ServerConfig config;
  testsupport::TempDir dir("raid_writer");
  Database db(dir / "writer.db");
  db.Acquire()->ExecScript("CREATE TABLE marks (n INTEGER NOT NULL)");
  ServerState state{config, Data(), db, "notice"};
  Router router(state);
  WriteBatcher writer(db, router, kDefaultWriteWait);
  writer.Post([](Connection& c) { c.Prepare("INSERT INTO marks VALUES (1)").Run(); });
  // Row 2 is already inserted when this throws, so a final "1,3" proves both that the insert was
  // undone and that its neighbours were kept.
  writer.Post([](Connection& c) {
    c.Prepare("INSERT INTO marks VALUES (2)").Run();
    throw StorageError("a later write that fails half way");
  });
  writer.Post([](Connection& c) { c.Prepare("INSERT INTO marks VALUES (3)").Run(); });
  // Queued after them, so answered once they have run and committed.
  const ApiRequest signUp = SignUp("later-device");
  const ApiReply reply = Call(writer, signUp);
  EXPECT_EQ(reply.status, 200) << reply.body;
  auto lease = db.Acquire();
  Statement& marks = lease->Prepare("SELECT group_concat(n) FROM (SELECT n FROM marks ORDER BY n)");
  ASSERT_TRUE(marks.Step());
  EXPECT_EQ(marks.Text(0), "1,3");
  // Ends the read before the lease is given up, as the statement belongs to the leased connection.
  marks.Reset();
}

}  // namespace
}  // namespace raid_server
