/*
 * Starts the raid_server binary as a child process, learns its port from its stdout and talks to
 * it over loopback HTTP. A test constructs a ServerProcess, hands its port to an Api, and can get
 * a logged-in Player from RegisterAndLogin, whose cookie goes with later calls. Paths and methods
 * are looked up in the master data JSON. Kill, Terminate and the destructor share pid_, which is
 * -1 once the child has been reaped.
 */
#include "server_process.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "data/master/master_params.h"

extern char** environ;

namespace raid_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "raid_server_test.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer, and path_ is copied
  // only afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& text) const {
  std::ofstream out(File(name), std::ios::binary);
  out << text;
}

ServerProcess::ServerProcess(std::vector<std::string> args) {
  static int counter = 0;
  // The process id separates test programs running side by side, and the counter separates servers
  // within one.
  logPath_ = (std::filesystem::temp_directory_path() /
              ("raid_server_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + ".log"))
                 .string();
  args.insert(args.begin(), {std::string(RAID_BINARY_DIR) + "/server/raid_server", "--port", "0"});
  // The pointers lead into the strings of args, which must not change from here until the spawn;
  // the list has to end in a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before the read loop: while it stayed open, a child that died
  // early would never give end of file and read would block.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start raid_server");
  }
  // Read stdout until the port line; the server prints it once it accepts connections.
  std::string text;
  char buffer[256];
  // The line may arrive in pieces. End of file or a read error leaves the text incomplete, and the
  // parse below then reports the failed start.
  while (text.find('\n') == std::string::npos) {
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (std::sscanf(text.c_str(), "listening on %d", &port_) != 1) {
    // Also waits for the child, so the log is final when it is read next.
    Kill();
    std::string log = LogText();
    std::error_code ec;
    std::filesystem::remove(logPath_, ec);  // the destructor does not run after a throwing constructor
    throw std::runtime_error("raid_server did not start: " + log);
  }
}

ServerProcess::~ServerProcess() {
  // Blocks until the server has exited. After Kill or Terminate only the log file is left to
  // remove.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  std::error_code ec;
  std::filesystem::remove(logPath_, ec);
}

void ServerProcess::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Marks the child as reaped, so no later signal goes to a process that was given the same id.
  pid_ = -1;
}

int ServerProcess::Terminate() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // This is the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS; -1 means there
  // was no child to stop.
  return status;
}

std::string ServerProcess::LogText() const {
  std::ifstream in(logPath_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

const Zenfold::MasterParams& Catalogue() {
  // Parsed once, on first use. If the initialiser throws, the static stays unset and the next call
  // tries again.
  static const Zenfold::MasterParams master = [] {
    std::ifstream in(std::string(RAID_SOURCE_DIR) + "/assets/Master/MasterParams.json");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = Zenfold::MasterParams::FromText(text.str());
    if (!parsed) throw std::runtime_error("master data unreadable");
    return *parsed;
  }();
  return master;
}

}  // namespace

std::string ApiPath(Zenfold::ApiId id) {
  const auto* row = Catalogue().GetApiData(static_cast<int>(id));
  return std::string("/vtx-api-0.0.1-SNAPSHOT") + (row ? row->_apiName : "/missing");
}

bool IsGet(Zenfold::ApiId id) {
  const auto* row = Catalogue().GetApiData(static_cast<int>(id));
  // An id the catalogue lacks counts as not GET, so Call posts it to the path ending in /missing.
  return row && row->_httpMethod == Zenfold::HttpNethod::GET;
}

Reply Api::Raw(const std::string& method, const std::string& path, const std::string& body,
               const std::string& contentType, const std::string& cookie) const {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30, 0);
  httplib::Headers headers;
  if (!cookie.empty()) headers.emplace("Cookie", cookie);
  // Whatever is not "GET" is sent as POST; a GET ignores body and contentType.
  httplib::Result result = method == "GET" ? client.Get(path.c_str(), headers)
                                           : client.Post(path.c_str(), headers, body, contentType.c_str());
  Reply reply;
  if (!result) return reply;  // status 0: no response
  reply.status = result->status;
  // Without exceptions, a body that is not JSON becomes a discarded value, and the status can
  // still be checked.
  reply.body = Json::parse(result->body, nullptr, false);
  reply.setCookie = result->get_header_value("Set-Cookie");
  return reply;
}

Reply Api::Call(Zenfold::ApiId id, const Json& body, const std::string& cookie) const {
  if (IsGet(id)) return Raw("GET", ApiPath(id), {}, {}, cookie);
  return Raw("POST", ApiPath(id), body.dump(), "application/json", cookie);
}

Player RegisterAndLogin(const Api& api, const std::string& name) {
  Player player;
  player.name = name;
  static int device = 0;
  player.uniqueId = "device-" + std::to_string(getpid()) + "-" + std::to_string(++device);
  Reply reg = api.Call(Zenfold::ApiId::registeruser, {{"uniqueId", player.uniqueId}, {"userName", name}});
  EXPECT_EQ(reg.status, 200) << reg.body.dump();
  player.userId = reg.body.value("userId", "");
  Reply login = api.Call(Zenfold::ApiId::login, {{"uniqueId", player.uniqueId}, {"userId", player.userId}});
  EXPECT_EQ(login.status, 200) << login.body.dump();
  auto end = login.setCookie.find(';');
  // Keeps only the name and value: "JSESSIONID=abc; Path=/" becomes "JSESSIONID=abc". Without a
  // semicolon, end is npos and the whole text stays.
  player.cookie = login.setCookie.substr(0, end);
  return player;
}

}  // namespace raid_test
