// raid_server: the game server. See server/README.md for flags and files.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/log.h"
#include "server/config.h"
#include "server/game_data.h"
#include "server/http_server.h"
#include "server/router.h"
#include "server/scheduler.h"
#include "server/storage.h"
#include "server/tls.h"

namespace {

constexpr const char* kDefaultNotice =
    "ようこそ、冒険者さん！\n\r仲間と力を合わせて強大なボスに挑みましょう。\n\r"
    "レイドは定期的に開催されます。報酬を集めて装備を強化しよう！";

std::string ReadNotice(const std::string& path) {
  if (path.empty()) return kDefaultNotice;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read notice file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace raid_server;
  ParseResult parsed = ParseFlags(argc, argv);
  if (!parsed.config) {
    std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  const ServerConfig& config = *parsed.config;
  std::signal(SIGPIPE, SIG_IGN);
  // A bad certificate or key is a command-line mistake, told before anything is opened.
  std::unique_ptr<boost::asio::ssl::context> tls;
  if (!config.tlsCert.empty()) {
    try {
      tls = MakeTlsContext(config.tlsCert, config.tlsKey);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "raid_server: %s\n", e.what());
      return 2;
    }
  }
  try {
    GameData data = GameData::Load(config.masterFile, config.rulesFile);
    if (!IsPostgresUrl(config.dbPath)) {
      std::filesystem::path dbPath(config.dbPath);
      if (dbPath.has_parent_path()) std::filesystem::create_directories(dbPath.parent_path());
    }
    Database db(config.dbPath, std::chrono::milliseconds(config.writeWaitMs));
    RunWithRetries([&] { return FillNameKeys(*db.Acquire()); });
    ServerState state{config, data, db, ReadNotice(config.noticeFile)};
    Router router(state);

    boost::asio::io_context io(1);
    boost::asio::thread_pool readers(static_cast<std::size_t>(config.threads));
    boost::asio::thread_pool writers(static_cast<std::size_t>(config.threads));
    HttpServer server(io, {readers, writers}, router, config, tls.get());
    unsigned short port = server.Listen(config.bind, static_cast<unsigned short>(config.port));
    Scheduler scheduler(io, writers, state);

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code&, int) {
      std::fprintf(stderr, "raid_server: shutting down\n");
      server.Stop();
      scheduler.Stop();
      io.stop();
    });

    server.Start();
    scheduler.Start();
    std::printf("listening on %u\n", static_cast<unsigned>(port));
    std::fflush(stdout);
    // Plain status lines next to the request log (not warnings).
    std::fprintf(stderr, "raid_server: port %u (%s), db %s%s\n", static_cast<unsigned>(port),
                 tls ? "https" : "http", DescribeLocation(config.dbPath).c_str(),
                 config.maintenance ? ", maintenance mode" : "");
    io.run();
    // Requests already on a worker finish (and commit) before the database closes.
    readers.join();
    writers.join();
  } catch (const std::exception& e) {
    engine::LogError("raid_server: ", e.what());
    return 1;
  }
  return 0;
}
