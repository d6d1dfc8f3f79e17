// raid_server with --tls-cert/--tls-key, over real HTTPS with a certificate
// made for the run: the API answers through a client that verifies it, plain
// HTTP and untrusting clients get nothing, and bad TLS flags stop start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include "support/process.h"
#include "support/raw_socket.h"
#include "support/server_api.h"
#include "support/server_process.h"
#include "support/temp_dir.h"
#include "support/test_certificate.h"

namespace raid_test {
namespace {

using testsupport::Api;
using testsupport::RawSocket;
using testsupport::ServerProcess;
using testsupport::TempDir;
using Zenfold::ApiId;

// Two unrelated certificates in a folder: the server's and a stranger's.
struct CertFiles {
  TempDir dir{"raid_tls"};
  std::string cert = dir / "cert.pem", key = dir / "key.pem";
  std::string otherCert = dir / "other_cert.pem", otherKey = dir / "other_key.pem";
  CertFiles() {
    auto mine = testsupport::MakeSelfSignedCertificate();
    auto other = testsupport::MakeSelfSignedCertificate();
    EXPECT_TRUE(testsupport::WriteFile(cert, mine.certPem) && testsupport::WriteFile(key, mine.keyPem) &&
                testsupport::WriteFile(otherCert, other.certPem) && testsupport::WriteFile(otherKey, other.keyPem));
  }
};

class TlsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--tls-cert", files_.cert, "--tls-key", files_.key, "--header-timeout", "2"});
  }
  CertFiles files_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(TlsServerTest, TheApiAnswersOverVerifiedHttpsAndIsLogged) {
  Api api(server_->Port(), files_.cert);
  auto player = testsupport::RegisterAndLogin(api, "tls");
  ASSERT_FALSE(player.cookie.empty());
  auto list = api.Call(ApiId::getEquipList, {}, player.cookie);
  EXPECT_EQ(list.status, 200) << list.body.dump();
  EXPECT_EQ(list.body.value("result", -1), 0) << list.body.dump();
  EXPECT_NE(server_->Log().find("GET /vtx-api-0.0.1-SNAPSHOT"), std::string::npos) << server_->Log();
}

// One TLS connection that verifies the server against `caFile`, written to and
// read raw, so that several requests share it.
class TlsConnection {
 public:
  TlsConnection(int port, const std::string& caFile) : socket_(port), ctx_(SSL_CTX_new(TLS_client_method())) {
    if (!socket_.Connected() || !ctx_ || SSL_CTX_load_verify_locations(ctx_, caFile.c_str(), nullptr) != 1) return;
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    ssl_ = SSL_new(ctx_);
    SSL_set_fd(ssl_, socket_.Fd());
    SSL_set1_host(ssl_, "localhost");
    connected_ = SSL_connect(ssl_) == 1;
  }
  ~TlsConnection() {
    if (ssl_) SSL_free(ssl_);
    if (ctx_) SSL_CTX_free(ctx_);
  }
  TlsConnection(const TlsConnection&) = delete;
  TlsConnection& operator=(const TlsConnection&) = delete;

  bool Connected() const { return connected_; }
  bool Send(const std::string& text) { return SSL_write(ssl_, text.data(), static_cast<int>(text.size())) > 0; }
  // Everything until the server closes (or the socket's receive limit ends).
  std::string ReadToClose() {
    std::string all;
    char chunk[4096];
    for (int n; (n = SSL_read(ssl_, chunk, sizeof chunk)) > 0;) all.append(chunk, static_cast<std::size_t>(n));
    return all;
  }

 private:
  RawSocket socket_;
  SSL_CTX* ctx_;
  SSL* ssl_ = nullptr;
  bool connected_ = false;
};

std::size_t CountOf(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(TlsServerTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  TlsConnection tls(server_->Port(), files_.cert);
  ASSERT_TRUE(tls.Connected());
  const std::string get =
      "GET " + testsupport::ApiPath(ApiId::getNotificatonText) + " HTTP/1.1\r\nHost: localhost\r\n";
  ASSERT_TRUE(tls.Send(get + "\r\n"));
  ASSERT_TRUE(tls.Send(get + "\r\n"));
  ASSERT_TRUE(tls.Send(get + "Connection: close\r\n\r\n"));
  const std::string answers = tls.ReadToClose();
  EXPECT_EQ(CountOf(answers, "HTTP/1.1 401"), 3u) << answers;
}

TEST_F(TlsServerTest, PlainHttpAndUntrustingClientsGetNoAnswer) {
  // The plain client and the one trusting another certificate both fail at the transport.
  EXPECT_EQ(Api(server_->Port()).Call(ApiId::getNotificatonText).status, 0);
  EXPECT_EQ(Api(server_->Port(), files_.otherCert).Call(ApiId::getNotificatonText).status, 0);

  // A raw plain request: closed with no HTTP answer in clear text.
  RawSocket raw(server_->Port());
  ASSERT_TRUE(raw.Connected());
  ASSERT_TRUE(raw.Send("GET " + testsupport::ApiPath(ApiId::getNotificatonText) + " HTTP/1.1\r\nHost: x\r\n\r\n"));
  bool closed = false;
  std::string answer = raw.ReadToClose(&closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(answer.find("HTTP/1.1"), std::string::npos) << answer;

  // The server is unharmed: HTTPS still answers.
  EXPECT_EQ(Api(server_->Port(), files_.cert).Call(ApiId::getNotificatonText).status, 401);
}

TEST_F(TlsServerTest, AConnectionThatNeverShakesHandsIsClosedAtTheHeaderDeadline) {
  RawSocket silent(server_->Port());
  ASSERT_TRUE(silent.Connected());
  bool closed = false;
  silent.ReadToClose(&closed);  // gives up after 15 s; the deadline is 2 s
  EXPECT_TRUE(closed);
}

TEST(TlsFlagsTest, BadCertificateOrKeyIsOneErrorLineAndExitCode2) {
  CertFiles files;
  const std::string missing = files.dir / "missing.pem";
  const std::string notPem = files.dir / "not.pem";
  ASSERT_TRUE(testsupport::WriteFile(notPem, "not a certificate\n"));
  struct Case {
    std::vector<std::string> args;
    std::string says;
    bool oneLine;  // false: a flag error, followed by the usage text
  };
  const std::vector<Case> cases = {
      {{"--tls-cert", files.cert}, "--tls-cert and --tls-key go together", false},
      {{"--tls-key", files.key}, "--tls-cert and --tls-key go together", false},
      {{"--tls-cert", missing, "--tls-key", files.key}, "cannot read TLS certificate " + missing, true},
      {{"--tls-cert", files.cert, "--tls-key", missing}, "cannot read TLS key " + missing, true},
      {{"--tls-cert", notPem, "--tls-key", files.key}, "bad TLS certificate " + notPem, true},
      {{"--tls-cert", files.cert, "--tls-key", notPem}, "bad TLS key " + notPem, true},
      {{"--tls-cert", files.cert, "--tls-key", files.otherKey}, "does not match certificate", true},
  };
  for (const auto& c : cases) {
    const std::string db = files.dir / "never.db";
    std::vector<std::string> argv = {testsupport::ServerBinary(), "--port", "0", "--db", db};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto run = testsupport::Run(argv, std::chrono::seconds(30));
    SCOPED_TRACE(c.says);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("raid_server: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    if (c.oneLine) {
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_EQ(run.out.find("listening"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(db));
  }
}

}  // namespace
}  // namespace raid_test
