#include "server/config.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#ifndef RAID_DEFAULT_MASTER_FILE
#define RAID_DEFAULT_MASTER_FILE "assets/Master/MasterParams.json"
#endif
#ifndef RAID_DEFAULT_RULES_FILE
#define RAID_DEFAULT_RULES_FILE "server/data/game_rules.json"
#endif

namespace raid_server {
namespace {

bool ParseInt(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& out) {
  if (text.empty()) return false;
  std::int64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > max) return false;
  }
  if (value < min) return false;
  out = value;
  return true;
}

}  // namespace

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

std::string UsageText() {
  return "usage: raid_server [options]\n"
         "  --port P           listen port (default 38080; 0 picks a free one)\n"
         "  --bind ADDR        listen address (default 127.0.0.1)\n"
         "  --db FILE|URL      SQLite database file (default $XDG_DATA_HOME/raid/raid_server.db),\n"
         "                     or a postgresql:// address that several servers may share\n"
         "  --raid-every S     seconds between raid starts (default 300)\n"
         "  --raid-lead S      a raid opens S seconds before its start (default 1800)\n"
         "  --battle-delay S   results are out S seconds after the start (default 15)\n"
         "  --maintenance      answer every API with the maintenance error\n"
         "  --notice FILE      notice text shown in the game\n"
         "  --master FILE      master data (default: the packaged Master/MasterParams.json)\n"
         "  --rules FILE       server rules (default: server/data/game_rules.json)\n"
         "  --threads N        threads serving connections and answering reads\n"
         "                     (default: the CPUs the process may run on)\n"
         "  --write-wait MS    a write waits MS milliseconds for the lock, then answers busy (default 1500)\n"
         "  --max-connections N  open connections in all (default 1024, capped by the descriptor limit)\n"
         "  --max-per-address N  open connections from one address (default 256)\n"
         "  --header-timeout S   seconds a request's headers may take (default 5)\n"
         "  --body-timeout S     seconds its body may take after them (default 10)\n"
         "  --idle-timeout S     an idle keep-alive connection is closed after S seconds (default 30)\n"
         "  --register-per-device N   new players per hour from one device (default 3)\n"
         "  --register-per-address N  new players per hour from one address (default 30)\n"
         "  --sessions-per-player N   open sessions a player keeps; a new login ends the oldest (default 5)\n"
         "  --tls-cert FILE      serve HTTPS with this PEM certificate (chain); needs --tls-key\n"
         "  --tls-key FILE       the PEM private key of --tls-cert\n"
         "  --help\n"
         "Prints \"listening on PORT\" on stdout once it accepts connections.\n";
}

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
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    auto number = [&](std::int64_t min, std::int64_t max, std::int64_t& out) {
      std::string_view text;
      return value(text) && ParseInt(text, min, max, out);
    };
    std::string_view text;
    std::int64_t n = 0;
    if (flag == "--help" || flag == "-h") {
      result.exitCode = 0;
      result.output = UsageText();
      return result;
    } else if (flag == "--port") {
      if (!number(0, 65535, n)) return fail("--port needs a port number");
      config.port = static_cast<int>(n);
    } else if (flag == "--bind") {
      if (!value(text)) return fail("--bind needs an address");
      config.bind = text;
    } else if (flag == "--db") {
      if (!value(text) || text.empty()) return fail("--db needs a file or a postgresql:// address");
      config.dbPath = text;
    } else if (flag == "--raid-every") {
      if (!number(1, 86400 * 7, config.raidEvery)) return fail("--raid-every needs seconds (1 or more)");
    } else if (flag == "--raid-lead") {
      if (!number(1, 86400 * 7, config.raidLead)) return fail("--raid-lead needs seconds (1 or more)");
    } else if (flag == "--battle-delay") {
      if (!number(0, 86400, config.battleDelay)) return fail("--battle-delay needs seconds");
    } else if (flag == "--maintenance") {
      config.maintenance = true;
    } else if (flag == "--notice") {
      if (!value(text)) return fail("--notice needs a file");
      config.noticeFile = text;
    } else if (flag == "--master") {
      if (!value(text)) return fail("--master needs a file");
      config.masterFile = text;
    } else if (flag == "--rules") {
      if (!value(text)) return fail("--rules needs a file");
      config.rulesFile = text;
    } else if (flag == "--threads") {
      if (!number(1, 64, n)) return fail("--threads needs 1 to 64");
      config.threads = static_cast<int>(n);
    } else if (flag == "--write-wait") {
      if (!number(0, 60000, config.writeWaitMs)) return fail("--write-wait needs 0 to 60000 milliseconds");
    } else if (flag == "--register-per-device") {
      if (!number(1, 1000000, n)) return fail("--register-per-device needs 1 or more");
      config.registerPerDevice = static_cast<int>(n);
    } else if (flag == "--register-per-address") {
      if (!number(1, 1000000, n)) return fail("--register-per-address needs 1 or more");
      config.registerPerAddress = static_cast<int>(n);
    } else if (flag == "--sessions-per-player") {
      if (!number(1, 1000000, n)) return fail("--sessions-per-player needs 1 or more");
      config.sessionsPerPlayer = static_cast<int>(n);
    } else if (flag == "--max-connections") {
      if (!number(1, 1000000, n)) return fail("--max-connections needs 1 or more");
      config.maxConnections = static_cast<int>(n);
    } else if (flag == "--max-per-address") {
      if (!number(1, 1000000, n)) return fail("--max-per-address needs 1 or more");
      config.maxPerAddress = static_cast<int>(n);
    } else if (flag == "--header-timeout") {
      if (!number(1, 3600, config.headerTimeout)) return fail("--header-timeout needs seconds (1 or more)");
    } else if (flag == "--body-timeout") {
      if (!number(1, 3600, config.bodyTimeout)) return fail("--body-timeout needs seconds (1 or more)");
    } else if (flag == "--idle-timeout") {
      if (!number(1, 3600, config.idleTimeout)) return fail("--idle-timeout needs seconds (1 or more)");
    } else if (flag == "--tls-cert") {
      if (!value(text) || text.empty()) return fail("--tls-cert needs a file");
      config.tlsCert = text;
    } else if (flag == "--tls-key") {
      if (!value(text) || text.empty()) return fail("--tls-key needs a file");
      config.tlsKey = text;
    } else {
      return fail("unknown option " + std::string(flag));
    }
  }
  if (config.tlsCert.empty() != config.tlsKey.empty()) return fail("--tls-cert and --tls-key go together");
  if (config.dbPath.empty()) config.dbPath = DefaultDbPath();
  result.config = std::move(config);
  return result;
}

}  // namespace raid_server
