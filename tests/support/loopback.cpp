/*
 * Gives tests their loopback endpoints. ClosedPort and SilentListener share one bind helper and
 * differ in whether the socket is closed again or kept listening. ServeOnLoopback and StopServing
 * are a pair: the first starts the thread that the second joins, and both poll is_running()
 * because the accept loop starts on that other thread.
 */
#include "support/loopback.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testsupport {

namespace {

// Binds a fresh TCP socket to a free loopback port; -1 on failure.
int BoundSocket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // sin_port stays 0 from the zeroed address, so the kernel picks a free port; getsockname below
  // reads back which one.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

int ClosedPort() {
  int port = 0;
  const int fd = BoundSocket(port);
  if (fd >= 0) ::close(fd);
  return port;
}

SilentListener::SilentListener() {
  fd_ = BoundSocket(port_);
  // Nothing calls accept: the kernel completes connections into the backlog by itself, and a
  // client then waits for a reply.
  if (fd_ >= 0 && ::listen(fd_, 8) != 0) {
    ::close(fd_);
    fd_ = -1;
    port_ = 0;
  }
}

SilentListener::~SilentListener() {
  if (fd_ >= 0) ::close(fd_);
}

void ReplyGate::Wait() {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wake-ups and a gate opened before the handler got here.
  opened_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
}

void ReplyGate::Open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  opened_.notify_all();
}

int ServeOnLoopback(httplib::Server& server, std::thread& thread) {
  // Binding on the calling thread makes the port known before the serving thread exists.
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 0;
  thread = std::thread([&server] { server.listen_after_bind(); });
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return server.is_running() ? port : 0;
}

void StopServing(httplib::Server& server, std::thread& thread) {
  // stop() is lost on a server that has not entered its accept loop yet.
  for (int i = 0; i < 5000 && thread.joinable() && !server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server.stop();
  if (thread.joinable()) thread.join();
}

}  // namespace testsupport
