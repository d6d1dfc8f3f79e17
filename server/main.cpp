// raid_server: the game server. See server/README.md for flags and files.
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/thread_pool.hpp>
#include <malloc.h>
#include <sched.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>
#include <sstream>

#include "engine/log.h"
#include "server/config.h"
#include "server/crypto.h"
#include "server/game_data.h"
#include "server/http_server.h"
#include "server/router.h"
#include "server/scheduler.h"
#include "server/session_saver.h"
#include "server/storage.h"
#include "server/thread_name.h"
#include "server/tls.h"
#include "server/write_batcher.h"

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

// The CPUs this process may run on (taskset), not all of the machine's.
int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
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
  // Keep freed memory in the process: giving it back after each request
  // (madvise, and the TLB flushes on every core that follow) cost more than
  // the request itself under load.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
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
    Database db(config.dbPath, std::chrono::milliseconds(config.writeWaitMs),
                config.dbShared ? FileSharing::Shared : FileSharing::ThisProcess);
    RunWithRetries([&] { return FillNameKeys(*db.Acquire()); });
    RunWithRetries([&] { return DropSessionsBeyondCap(*db.Acquire(), config.sessionsPerPlayer); });
    ServerState state{config, data, db, ReadNotice(config.noticeFile)};
    if (state.sessions.Enabled()) {
      state.sessionKey =
          LoadOrMakeKey(config.sessionKeyFile.empty() ? config.dbPath + ".session-key" : config.sessionKeyFile);
    }
    Router router(state);

    // A read waits for PostgreSQL's answers on its I/O thread, several round
    // trips a call: more threads than CPUs keep the CPUs busy meanwhile (twice
    // the reads per second on four CPUs). SQLite's reads do not wait like that.
    const int ioThreads = config.threads > 0 ? config.threads
                                             : IsPostgresUrl(config.dbPath) ? std::min(32, 4 * UsableCpus()) : UsableCpus();
    // One context per I/O thread: a connection's handlers never contend with another thread's.
    std::vector<std::unique_ptr<boost::asio::io_context>> contexts;
    std::vector<boost::asio::io_context*> contextList;
    for (int i = 0; i < ioThreads; ++i) {
      contexts.push_back(std::make_unique<boost::asio::io_context>(1));
      contextList.push_back(contexts.back().get());
    }
    boost::asio::io_context& io = *contexts.front();
    // Declared after the context: its thread is joined before the context goes.
    // PostgreSQL runs each write in a transaction of its own, mostly waiting
    // for the database: several of them at once.
    WriteBatcher writer(db, router, std::chrono::milliseconds(config.writeWaitMs), std::max(8, ioThreads));
    state.later = &writer;
    SessionSaver saver(state.sessions, writer);
    boost::asio::thread_pool scheduleThread(1);
    HttpServer server(contextList, writer, router, config, tls.get());
    unsigned short port = server.Listen(config.bind, static_cast<unsigned short>(config.port));
    Scheduler scheduler(io, scheduleThread, state);

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code&, int) {
      std::fprintf(stderr, "raid_server: shutting down\n");
      server.Stop();
      scheduler.Stop();
      for (auto& context : contexts) context->stop();
    });

    server.Start();
    scheduler.Start();
    std::printf("listening on %u\n", static_cast<unsigned>(port));
    std::fflush(stdout);
    // Plain status lines next to the request log (not warnings).
    std::fprintf(stderr, "raid_server: port %u (%s), db %s%s\n", static_cast<unsigned>(port),
                 tls ? "https" : "http", DescribeLocation(config.dbPath).c_str(),
                 config.maintenance ? ", maintenance mode" : "");
    std::vector<std::thread> ioPool;
    // The other contexts have nothing to do until connections arrive.
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> busy;
    for (int i = 1; i < ioThreads; ++i) {
      busy.push_back(boost::asio::make_work_guard(*contexts[i]));
      ioPool.emplace_back([context = contexts[i].get(), i] {
        NameThisThread(("io-" + std::to_string(i)).c_str());
        context->run();
      });
    }
    io.run();  // the main thread, which keeps the process's name, is I/O thread 0
    for (std::thread& t : ioPool) t.join();
    // Calls already queued for the writer finish (and commit) before the database closes,
    // with the sessions the last calls changed.
    saver.Stop();
    writer.Stop();
    scheduleThread.join();
  } catch (const std::exception& e) {
    engine::LogError("raid_server: ", e.what());
    return 1;
  }
  return 0;
}
