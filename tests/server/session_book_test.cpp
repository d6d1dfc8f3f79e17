// The sessions held in memory: how logins take slots, which unknown tokens
// are taken back in, how a change racing a load keeps it out, and the
// write-back to a real SQLite file and the load from it.
#include "server/session_book.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/api_call.h"
#include "server/storage.h"
#include "server/storage/accounts_store.h"
#include "support/temp_dir.h"

namespace raid_server {
namespace {

using Session = SessionBook::Session;
using Stored = accounts_store::PlayerSessions;

constexpr std::int64_t kPlayer = 7;
constexpr std::int64_t kNow = 1'800'000'000;  // unix seconds
// Login numbers are times in microseconds, so dividing one by 1'000'000 gives the login's second.
constexpr std::int64_t kMicros = kNow * 1'000'000;

// Derives the hash from the number alone, so a check can rebuild the one a login was given.
std::string HashOf(std::int64_t seq) { return "hash" + std::to_string(seq); }

// A loader for a player the database knows; From({}) is one without sessions, which differs from
// the empty optional for an unknown player.
SessionBook::Loader From(Stored stored) {
  return [stored] { return std::optional<Stored>(stored); };
}

std::optional<Session> Login(SessionBook& book, std::int64_t micros, const SessionBook::Loader& load = From({})) {
  return book.AddLogin(kPlayer, micros / 1'000'000, micros, HashOf, load);
}

// `genuine` is what the signature callback answers; it matters only for a number the book does not
// hold.
std::optional<Session> Check(SessionBook& book, std::int64_t seq, bool genuine = true,
                             const SessionBook::Loader& load = From({})) {
  return book.Check(
      kPlayer, seq, HashOf(seq), [genuine] { return genuine; }, load);
}

TEST(SessionBookTest, LoginsTakeFreeSlotsThenTheOldestAndNumbersOnlyGrow) {
  SessionBook book(true, 3);
  std::vector<Session> logins;
  // Two logins in one microsecond, and one from a clock set back: numbers still grow.
  for (std::int64_t at : {kMicros, kMicros, kMicros + 10, kMicros - 5'000'000}) {
    std::optional<Session> s = Login(book, at);
    ASSERT_TRUE(s);
    logins.push_back(*s);
  }
  EXPECT_EQ(logins[0].loginSeq, kMicros);
  // The same microsecond is taken already, so the number is the last one plus 1.
  EXPECT_EQ(logins[1].loginSeq, kMicros + 1);
  EXPECT_EQ(logins[2].loginSeq, kMicros + 10);
  // The clock is five seconds back, yet the number follows the highest so far: kMicros + 10 + 1.
  EXPECT_EQ(logins[3].loginSeq, kMicros + 11);
  EXPECT_EQ(logins[0].createdAt, kNow);
  EXPECT_EQ(logins[3].tokenHash, HashOf(kMicros + 11));
  EXPECT_EQ(logins[0].slot, 0);
  EXPECT_EQ(logins[1].slot, 1);
  EXPECT_EQ(logins[2].slot, 2);
  EXPECT_EQ(logins[3].slot, 0) << "the oldest session's slot";

  // Three newer sessions fill the cap of three, so this one cannot come back in.
  EXPECT_FALSE(Check(book, logins[0].loginSeq)) << "pushed out by the fourth login, even with a genuine token";
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(Check(book, logins[i].loginSeq)) << i;
  // The number is held, so the hash alone decides, and a callback that answers true does not help.
  EXPECT_FALSE(book.Check(
      kPlayer, logins[1].loginSeq, "another hash", [] { return true; }, From({})))
      << "a known number with another token";
  SessionBook off(false, 3);
  EXPECT_FALSE(Login(off, kMicros)) << "a book that is off holds nothing";
}

TEST(SessionBookTest, AnUnknownTokenIsTakenBackInOnlyWhereTheCapLeavesIt) {
  // What the database holds: sessions 10, 20, 30 of a cap of three; logins below 5 were ended for good.
  const Stored stored{5, {{0, 10, HashOf(10), 1, 1}, {1, 20, HashOf(20), 2, 2}, {2, 30, HashOf(30), 3, 3}}};
  const struct {
    const char* what;
    std::int64_t seq;
    bool genuine;
    bool taken;
  } cases[] = {
      {"newer than all, never stored", 40, true, true},
      {"between stored ones", 25, true, true},
      {"older than three stored", 9, true, false},
      {"not signed by this server", 40, false, false},
      {"ended for good", 4, true, false},
  };
  // A token gets in when fewer than three stored sessions are newer. 25 has only 30 above it and
  // pushes out 10, while 9 has all three above it; 4 lies below the floor of 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new book for each case, since a token taken in pushes out session 10 and would change the
    // next result.
    SessionBook book(true, 3);
    std::optional<Session> s = Check(book, c.seq, c.genuine, From(stored));
    EXPECT_EQ(s.has_value(), c.taken);
    if (!s) continue;
    // Seq 40 is 40 microseconds, so the expected second is 0.
    EXPECT_EQ(s->createdAt, c.seq / 1'000'000) << "its login time is in its number";
    EXPECT_EQ(s->slot, 0) << "in the oldest session's slot";
    EXPECT_FALSE(Check(book, 10)) << "which it pushed out";
    EXPECT_TRUE(Check(book, c.seq, false)) << "known now: no signature needed";
  }
  SessionBook book(true, 3);
  // The signature passes here, so the refusal comes from the loader's empty answer.
  EXPECT_FALSE(book.Check(
      kPlayer, 40, HashOf(40), [] { return true; }, [] { return std::optional<Stored>(); }))
      << "a player the database does not know";
}

TEST(SessionBookTest, ALoadThatAChangeRacedIsNotKept) {
  testsupport::TempDir dir("raid_session_book_test");
  Database db(dir / "game.db");
  auto lease = db.Acquire();
  SessionBook book(true, 3);
  const Stored stored{0, {{0, 10, HashOf(10), 1, 1}}};
  // Each load meets a change of the player (a device signing up again).
  int loads = 0;
  // The change commits inside the load, before the rows are returned, so the book cannot know
  // whether they are older than the change and must not keep them.
  auto raced = [&]() -> std::optional<Stored> {
    ++loads;
    WriteTransaction tx(*lease);
    book.Changing(*lease, kPlayer);
    tx.Commit();
    return stored;
  };
  EXPECT_TRUE(Check(book, 10, true, raced)) << "answered from the rows it read";
  EXPECT_FALSE(Check(book, 40, true, raced)) << "nothing taken back in from them";
  EXPECT_FALSE(Login(book, kMicros, raced)) << "a login needs a load it can keep";
  // Check of 10, check of 40 and the login each load three times before giving up on a quiet load:
  // 3 x 3 = 9.
  EXPECT_EQ(loads, 9) << "three tries each";

  int quiet = 0;
  auto count = [&] {
    ++quiet;
    return std::optional<Stored>(stored);
  };
  // The first check loads and keeps the entry; the second is answered from memory, which leaves
  // the count at 1.
  EXPECT_TRUE(Check(book, 10, true, count));
  EXPECT_TRUE(Check(book, 10, true, count));
  EXPECT_EQ(quiet, 1) << "kept after one quiet load";
  {
    // This transaction ends without a commit, and the entry is dropped all the same, as the second
    // load below shows.
    WriteTransaction tx(*lease);
    EXPECT_EQ(book.Changing(*lease, kPlayer), 10) << "the highest number the entry knew";
  }
  EXPECT_TRUE(Check(book, 10, true, count));
  EXPECT_EQ(quiet, 2) << "forgotten by the change";
}

TEST(SessionBookTest, ChangedSessionsAreHandedOverOnceAndGivenBackAfterARollback) {
  SessionBook book(true, 3);
  const Session first = *Login(book, kMicros);
  EXPECT_TRUE(book.HasUnsaved());
  // Taking empties the unsaved list, so whoever takes it must give the sessions back if the write
  // fails.
  SessionBook::Unsaved taken = book.TakeUnsaved();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].first, kPlayer);
  EXPECT_EQ(taken[0].second.loginSeq, first.loginSeq);
  EXPECT_FALSE(book.HasUnsaved());
  EXPECT_TRUE(book.TakeUnsaved().empty());

  book.KeepUnsaved(taken);  // its write was rolled back
  // The session is now marked both by being given back and by this use, and must still be listed
  // once, with the later time.
  book.Touch(kPlayer, first.loginSeq, kNow + 100);
  taken = book.TakeUnsaved();
  ASSERT_EQ(taken.size(), 1u) << "once, though given back and touched";
  EXPECT_EQ(taken[0].second.lastSeen, kNow + 100);
  book.Touch(kPlayer, first.loginSeq, kNow + 50);
  // The at(0) also requires that the earlier use marked the session unsaved again, though its time
  // stayed at kNow + 100.
  EXPECT_EQ(book.TakeUnsaved().at(0).second.lastSeen, kNow + 100) << "a use does not go back in time";
}

TEST(SessionBookTest, WrittenBackSessionsLoadIntoAFreshBook) {
  testsupport::TempDir dir("raid_session_book_test");
  Database db(dir / "game.db");
  auto lease = db.Acquire();
  std::int64_t player = 0;
  {
    WriteTransaction tx(*lease);
    // The loader needs a player row, since a login for a player the database does not know is
    // refused.
    player = accounts_store::AddPlayer(*lease, "key", "device", "alice", 0);
    tx.Commit();
  }
  auto load = [&] { return accounts_store::FindPlayerSessions(*lease, player); };
  // Without the commit the transaction rolls back when it goes out of scope, and the sessions must
  // turn up as unsaved again.
  auto save = [&](SessionBook& book, bool commit) {
    WriteTransaction tx(*lease);
    SaveSessions(book, *lease);
    if (commit) tx.Commit();
  };

  SessionBook book(true, 2);
  std::vector<std::int64_t> seqs;
  // The cap is two, so the logins take slots 0, 1 and then 0 again, where the third replaces the
  // first.
  for (int i = 0; i < 3; ++i) seqs.push_back(book.AddLogin(player, kNow, kMicros + i, HashOf, load)->loginSeq);
  save(book, false);
  EXPECT_TRUE(book.HasUnsaved()) << "a rolled-back write leaves them for the next";
  save(book, true);
  // An older write of the same slot, arriving late, keeps the newer row.
  accounts_store::SaveSession(*lease, player, {0, seqs[0], HashOf(seqs[0]), kNow, kNow});
  // The same login as the stored row but with a last use ten seconds older; the row must keep the
  // later time.
  accounts_store::SaveSession(*lease, player, {1, seqs[1], HashOf(seqs[1]), kNow, kNow - 10});

  // This book knows only what the database holds. The signature callback answers false, so a
  // session passes only if its row was loaded.
  SessionBook fresh(true, 2);
  auto check = [&](std::int64_t seq) {
    return fresh.Check(
        player, seq, HashOf(seq), [] { return false; }, load);
  };
  // Its row in slot 0 now belongs to seqs[2], and the late write above did not bring it back.
  EXPECT_FALSE(check(seqs[0]));
  EXPECT_TRUE(check(seqs[1]));
  EXPECT_TRUE(check(seqs[2]));
  EXPECT_EQ(check(seqs[1])->lastSeen, kNow) << "the late write took nothing back";
  // There is one row per slot, so three logins under a cap of two leave two rows.
  EXPECT_EQ(accounts_store::FindPlayerSessions(*lease, player)->sessions.size(), 2u);
}

}  // namespace
}  // namespace raid_server
