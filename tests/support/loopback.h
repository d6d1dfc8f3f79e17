// Small helpers for tests that talk over loopback: a port nothing listens on, a
// port that never answers, and a throwaway cpp-httplib server on its own thread
// whose handlers can hold their replies until the test lets them go.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

namespace testsupport {

// A loopback port nothing listens on: bound once, then closed again.
int ClosedPort();

// A loopback port that accepts connections into its backlog and never answers,
// for as long as the object lives.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  // 0 when no socket could be bound.
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Lets the handlers of a fake server hold their reply until the test opens the
// gate; after 60 s they go on anyway, so that a forgotten gate cannot hang a run.
class ReplyGate {
 public:
  // In a handler: blocks until Open() (or the 60 s).
  void Wait();
  // Lets every waiting and later handler go on.
  void Open();

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Binds `server` (its routes already added) to a free loopback port and serves it
// on `thread`. Returns the port once the server accepts connections, so that a
// later stop() is not lost; 0 when it could not start within 5 s (the thread may
// still be running then: StopServing ends it).
int ServeOnLoopback(httplib::Server& server, std::thread& thread);
// Stops `server` and joins its thread. Handlers that block (a ReplyGate) must be
// let go first.
void StopServing(httplib::Server& server, std::thread& thread);

}  // namespace testsupport
