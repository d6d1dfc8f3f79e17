/*
 * Turns the command line into a ServerConfig, or into an exit code and a text to print instead.
 * ParseFlags walks the arguments once and looks up each option that takes a value in one of two
 * tables, whose rows hold the accepted values, the complaint and a pointer to the member to fill.
 * Checks that involve several options, and the database default, wait until all arguments are
 * read. An ordinary new option therefore needs a member, a table row and a line in UsageText, but
 * no new parsing code.
 */
#include "server/config.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <type_traits>
#include <variant>

#ifndef RAID_DEFAULT_MASTER_FILE
// The build may define another path. This one is relative, so it depends on the directory the
// server is started from.
#define RAID_DEFAULT_MASTER_FILE "assets/Master/MasterParams.json"
#endif
#ifndef RAID_DEFAULT_RULES_FILE
#define RAID_DEFAULT_RULES_FILE "server/data/game_rules.json"
#endif

namespace raid_server {
namespace {

// Accepts decimal digits only: a sign, a space or an empty text is refused, while leading zeros
// pass. `out` is written only on success.
bool ParseInt(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& out) {
  if (text.empty()) return false;
  std::int64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Checking after every digit keeps `value` at or below `max` before the next multiplication,
    // so a long run of digits cannot overflow. With a max of 65535, "65536" passes 6553 and is
    // refused at its last digit.
    if (value > max) return false;
  }
  // The lower bound has to wait for the last digit, since a valid number can start below it: with
  // a min of 1, "05" is 0 after its first digit.
  if (value < min) return false;
  out = value;
  return true;
}

}  // namespace

// An environment variable that is set but empty counts as unset. HOME=/home/u alone gives
// /home/u/.local/share/raid/raid_server.db, and with neither variable the path is
// ./raid/raid_server.db. Only the name is built here; no directory is created.
std::string DefaultDbPath() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    base = ".";
  }
  return (base / "raid" / "raid_server.db").string();
}

// The defaults quoted here are typed by hand, so they must be changed together with the
// initialisers in ServerConfig.
std::string UsageText() {
  return "usage: raid_server [options]\n"
         "  --port P           listen port (default 38080; 0 picks a free one)\n"
         "  --bind ADDR        listen address (default 127.0.0.1)\n"
         "  --db FILE|URL      SQLite database file (default $XDG_DATA_HOME/raid/raid_server.db),\n"
         "                     or a postgresql:// address that several servers may share\n"
         "  --db-shared        let other processes (the sqlite3 shell, a backup) open the SQLite\n"
         "                     file while the server runs; without it the server holds the file\n"
         "                     alone, which spares every transaction its file locks\n"
         "  --raid-every S     seconds between raid starts (default 300)\n"
         "  --raid-lead S      a raid opens S seconds before its start (default 1800)\n"
         "  --battle-delay S   results are out S seconds after the start (default 15)\n"
         "  --maintenance      answer every API with the maintenance error\n"
         "  --notice FILE      notice text shown in the game\n"
         "  --master FILE      master data (default: the packaged Master/MasterParams.json)\n"
         "  --rules FILE       server rules (default: server/data/game_rules.json)\n"
         "  --threads N        threads serving connections and answering reads\n"
         "                     (default: the CPUs the process may run on; on PostgreSQL\n"
         "                     four times that, at most 32)\n"
         "  --write-wait MS    a write waits MS milliseconds for the lock, then answers busy (default 1500)\n"
         "  --max-connections N  open connections in all (default 1024, capped by the descriptor limit)\n"
         "  --max-per-address N  open connections from one address (default 256)\n"
         "  --header-timeout S   seconds a request's headers may take (default 5)\n"
         "  --body-timeout S     seconds its body may take after them (default 10)\n"
         "  --idle-timeout S     an idle keep-alive connection is closed after S seconds (default 30)\n"
         "  --register-per-device N   new players per hour from one device (default 3)\n"
         "  --register-per-address N  new players per hour from one address (default 30)\n"
         "  --sessions-per-player N   open sessions a player keeps; a new login ends the oldest (default 5)\n"
         "  --session-key-file FILE   the key session tokens are signed with, made there when missing\n"
         "                     (default: the SQLite file's name with .session-key added)\n"
         "  --tls-cert FILE      serve HTTPS with this PEM certificate (chain); needs --tls-key\n"
         "  --tls-key FILE       the PEM private key of --tls-cert\n"
         "  --help\n"
         "Prints \"listening on PORT\" on stdout once it accepts connections.\n";
}

namespace {

// An option that takes a whole number in [min, max]; `need` is said when it is missing or out of range.
struct NumberFlag {
  std::string_view flag;
  std::int64_t min, max;
  // Settings are either int or 64-bit, and a pointer to member has one exact type, hence the
  // variant. For an int member, `max` must itself fit an int, because the later cast does not
  // check.
  std::variant<int ServerConfig::*, std::int64_t ServerConfig::*> field;
  const char* need;
};

// A lower bound of 0 stands where 0 is a usable setting. The one for --threads is 1, so the
// automatic choice, stored as 0, is had only by leaving the option out.
const NumberFlag kNumberFlags[] = {
    {"--port", 0, 65535, &ServerConfig::port, "--port needs a port number"},
    {"--raid-every", 1, 86400 * 7, &ServerConfig::raidEvery, "--raid-every needs seconds (1 or more)"},
    {"--raid-lead", 1, 86400 * 7, &ServerConfig::raidLead, "--raid-lead needs seconds (1 or more)"},
    {"--battle-delay", 0, 86400, &ServerConfig::battleDelay, "--battle-delay needs seconds"},
    {"--threads", 1, 64, &ServerConfig::threads, "--threads needs 1 to 64"},
    {"--write-wait", 0, 60000, &ServerConfig::writeWaitMs, "--write-wait needs 0 to 60000 milliseconds"},
    {"--register-per-device", 1, 1000000, &ServerConfig::registerPerDevice, "--register-per-device needs 1 or more"},
    {"--register-per-address", 1, 1000000, &ServerConfig::registerPerAddress,
     "--register-per-address needs 1 or more"},
    {"--sessions-per-player", 1, 1000000, &ServerConfig::sessionsPerPlayer, "--sessions-per-player needs 1 or more"},
    {"--max-connections", 1, 1000000, &ServerConfig::maxConnections, "--max-connections needs 1 or more"},
    {"--max-per-address", 1, 1000000, &ServerConfig::maxPerAddress, "--max-per-address needs 1 or more"},
    {"--header-timeout", 1, 3600, &ServerConfig::headerTimeout, "--header-timeout needs seconds (1 or more)"},
    {"--body-timeout", 1, 3600, &ServerConfig::bodyTimeout, "--body-timeout needs seconds (1 or more)"},
    {"--idle-timeout", 1, 3600, &ServerConfig::idleTimeout, "--idle-timeout needs seconds (1 or more)"},
};

// An option that takes a text; `nonEmpty`: an empty one is refused too.
struct TextFlag {
  std::string_view flag;
  std::string ServerConfig::*field;
  // Set where an empty string in the member already means "not given", as for the database path,
  // the session key file and the TLS files; an empty value would otherwise silently select the
  // default.
  bool nonEmpty;
  const char* need;
};

const TextFlag kTextFlags[] = {
    {"--bind", &ServerConfig::bind, false, "--bind needs an address"},
    {"--db", &ServerConfig::dbPath, true, "--db needs a file or a postgresql:// address"},
    {"--notice", &ServerConfig::noticeFile, false, "--notice needs a file"},
    {"--master", &ServerConfig::masterFile, false, "--master needs a file"},
    {"--rules", &ServerConfig::rulesFile, false, "--rules needs a file"},
    {"--tls-cert", &ServerConfig::tlsCert, true, "--tls-cert needs a file"},
    {"--tls-key", &ServerConfig::tlsKey, true, "--tls-key needs a file"},
    {"--session-key-file", &ServerConfig::sessionKeyFile, true, "--session-key-file needs a file"},
};

// Matches the whole argument, so "--port=80" finds no row and ends as an unknown option. The
// result points into the table itself; null means no match.
template <class Row, std::size_t N>
const Row* FindFlag(const Row (&rows)[N], std::string_view flag) {
  for (const Row& row : rows) {
    if (row.flag == flag) return &row;
  }
  return nullptr;
}

}  // namespace

// Stops at the first bad option, and --help ends the parse at once, so what follows either is not
// looked at. A repeated option overrides the earlier one. `result.config` is filled only at the
// very end, which leaves it empty on every early return.
ParseResult ParseFlags(int argc, char** argv) {
  ServerConfig config;
  config.masterFile = RAID_DEFAULT_MASTER_FILE;
  config.rulesFile = RAID_DEFAULT_RULES_FILE;
  ParseResult result;
  auto fail = [&result](const std::string& why) {
    result.config.reset();
    result.exitCode = 2;
    result.output = "raid_server: " + why + "\n" + UsageText();
    return result;
  };
  // `value` below also advances `i`, so the loop's own step then lands on the next option: for
  // "--port 80" it goes from 1 to 2 to 3. The value is taken even if it looks like an option
  // itself.
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    // The option's value, or null when the command line ends first.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (flag == "--help" || flag == "-h") {
      result.exitCode = 0;
      result.output = UsageText();
      return result;
    } else if (flag == "--maintenance") {
      config.maintenance = true;
    } else if (flag == "--db-shared") {
      config.dbShared = true;
    } else if (const NumberFlag* number = FindFlag(kNumberFlags, flag)) {
      const char* text = value();
      std::int64_t n = 0;
      if (!text || !ParseInt(text, number->min, number->max, n)) return fail(number->need);
      // The lambda is instantiated for both member types and casts to the one it is given;
      // ParseInt has already held `n` within the row's range.
      std::visit([&](auto field) { config.*field = static_cast<std::remove_reference_t<decltype(config.*field)>>(n); },
                 number->field);
    } else if (const TextFlag* option = FindFlag(kTextFlags, flag)) {
      const char* text = value();
      // The null test must come first, as the second one reads the first character.
      if (!text || (option->nonEmpty && !*text)) return fail(option->need);
      config.*option->field = text;
    } else {
      return fail("unknown option " + std::string(flag));
    }
  }
  // Tested after the loop because the two may come in either order. Both empty means plain HTTP,
  // both set means HTTPS; one alone is refused.
  if (config.tlsCert.empty() != config.tlsKey.empty()) return fail("--tls-cert and --tls-key go together");
  // Filled in this late so that the environment is consulted only when --db was not given.
  if (config.dbPath.empty()) config.dbPath = DefaultDbPath();
  result.config = std::move(config);
  return result;
}

}  // namespace raid_server
