// The request log's lines, gathered per thread and written once its loop has
// run the handlers ready at the time, with stderr sent to a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "server/request_log.h"
#include "support/temp_dir.h"

namespace raid_server {
namespace {

// Sends stderr to a file for the life of the object.
class StderrToFile {
 public:
  explicit StderrToFile(const std::string& path) {
    // Keeps the original stderr open under another number, so that the destructor can put it back.
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    path_ = path;
  }
  ~StderrToFile() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  // Opens the file afresh each time, so it shows what has reached the descriptor and not lines
  // still held in memory.
  std::string Text() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  int saved_ = -1;
  std::string path_;
};

class RequestLogTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  // Declared after dir_: the directory exists before the file is opened, and stderr is restored
  // before dir_ is destroyed.
  StderrToFile log_{dir_ / "stderr.txt"};
};

TEST_F(RequestLogTest, TheLinesOfATurnOfTheLoopAreWrittenTogetherAfterIt) {
  std::string duringTheTurn = "not run";
  std::thread([&] {
    boost::asio::io_context loop(1);
    boost::asio::post(loop, [&] {
      LogRequest(loop.get_executor(), "GET", "/a", 200, 0.25);
      LogRequest(loop.get_executor(), "POST", "/b", 401, 12.0);
      LogRequest(loop.get_executor(), "GET", "/c", 503, -1.0);
      // Read inside the handler, while the three lines should still be held back.
      duringTheTurn = log_.Text();
    });
    loop.run();
    // 0.25 prints as 0.2, and the negative duration is written as 0.0.
    EXPECT_EQ(log_.Text(), "GET /a 200 0.2ms\nPOST /b 401 12.0ms\nGET /c 503 0.0ms\n") << "after the turn";
  }).join();
  EXPECT_EQ(duringTheTurn, "");
}

TEST_F(RequestLogTest, ALargeShareIsWrittenWithoutWaitingForTheLoop) {
  std::size_t writtenDuringTheTurn = 0;
  std::thread([&] {
    boost::asio::io_context loop(1);
    const std::string target(1000, 'x');
    boost::asio::post(loop, [&] {
      // Each line is 1000 characters of target plus 15 others, 40600 in all; over 30000 must be
      // out before this handler returns.
      for (int i = 0; i < 40; ++i) LogRequest(loop.get_executor(), "GET", target, 200, 1.0);
      writtenDuringTheTurn = log_.Text().size();
    });
    loop.run();
  }).join();
  EXPECT_GT(writtenDuringTheTurn, 30000u);
  EXPECT_EQ(log_.Text().size(), 40 * std::string("GET  200 1.0ms\n").size() + 40 * 1000);
}

TEST_F(RequestLogTest, AThreadWritesWhatItHoldsWhenItEndsAndNowWritesAtOnce) {
  std::thread([&] {
    // With no turn of the loop to trigger the write, only the end of the thread can bring the line
    // out.
    boost::asio::io_context stopped(1);  // never run, as a loop stopped for shutdown
    LogRequest(stopped.get_executor(), "GET", "/held", 200, 1.0);
  }).join();
  EXPECT_EQ(log_.Text(), "GET /held 200 1.0ms\n");

  std::thread([&] {
    boost::asio::io_context stopped(1);
    LogRequest(stopped.get_executor(), "GET", "/first", 200, 1.0);
    LogRequestNow("-", "-", 503, 0.0);
    // Checked before the thread ends, so its exit cannot be what wrote them; the held line has to
    // go out ahead of the immediate one.
    EXPECT_EQ(log_.Text(), "GET /held 200 1.0ms\nGET /first 200 1.0ms\n- - 503 0.0ms\n") << "in order, at once";
  }).join();
}

}  // namespace
}  // namespace raid_server
