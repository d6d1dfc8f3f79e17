// Command-line settings of raid_server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace raid_server {

struct ServerConfig {
  std::string bind = "127.0.0.1";
  int port = 38080;  // 0: any free port (printed as "listening on PORT")
  std::string dbPath;  // an SQLite file (default: $XDG_DATA_HOME/raid/raid_server.db) or a postgresql:// address
  bool dbShared = false;  // other processes may open the SQLite file while the server runs
  std::int64_t raidEvery = 300;   // seconds between two raid starts
  std::int64_t raidLead = 1800;   // a raid opens this long before its start
  std::int64_t battleDelay = 15;  // the battle's result is out this long after the start
  bool maintenance = false;
  std::string noticeFile;
  std::string masterFile;  // the shared master data (assets/Master/MasterParams.json)
  std::string rulesFile;   // the server's rules (server/data/game_rules.json)
  int threads = 0;         // I/O threads, which also answer the reads; 0: one per CPU the process may use
  std::int64_t writeWaitMs = 1500;  // a write waits this long for the lock, then answers busy
  // Connection limits: beyond them a new connection is answered 503 and closed.
  int maxConnections = 1024;     // lowered at start-up to what the descriptor limit allows
  int maxPerAddress = 256;       // from one client address (carrier NAT puts many players behind one)
  std::int64_t headerTimeout = 5;  // seconds for a request's headers to arrive
  std::int64_t bodyTimeout = 10;   // seconds more for its body
  std::int64_t idleTimeout = 30;   // a keep-alive connection with no request is closed after this
  // New players per hour from one device and from one address; more answer 429.
  int registerPerDevice = 3;
  int registerPerAddress = 30;
  int sessionsPerPlayer = 5;  // a login beyond this ends the player's oldest session
  // The key session tokens are signed with, where the server holds an SQLite
  // file alone; made there when missing. Empty: the database file's name
  // with ".session-key" added.
  std::string sessionKeyFile;
  // HTTPS when both are set (PEM files); plain HTTP when neither is.
  std::string tlsCert;
  std::string tlsKey;
};

struct ParseResult {
  std::optional<ServerConfig> config;  // none: exit with `exitCode` after printing `output`
  int exitCode = 0;
  std::string output;
};

ParseResult ParseFlags(int argc, char** argv);
std::string DefaultDbPath();
std::string UsageText();

}  // namespace raid_server
