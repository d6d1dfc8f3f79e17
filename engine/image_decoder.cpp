/*
 * Decodes images through a queue of jobs drained by two threads. Start queues a job when its codec
 * is threadSafe(); otherwise the job stays idle until Wait decodes it on the calling thread.
 * Workers and waiters both go through TryRun, where taken_ picks the one thread that decodes and
 * done_ then publishes the result. ReadPngSize stands apart and reads just the first 24 bytes of a
 * file.
 */
#include "engine/image_decoder.h"

#include <cstdint>
#include <deque>
#include <fstream>
#include <thread>
#include <vector>

namespace engine {

namespace {

class Workers {
 public:
  static Workers& Get() {
    static Workers workers;
    return workers;
  }

  void Push(std::shared_ptr<ImageDecodeJob> job) {
    {
      std::lock_guard lock(mutex_);
      if (threads_.empty())
        for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
      queue_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      queue_.clear();
    }
    wake_.notify_all();
    // A worker in the middle of a decode finishes it first, so the join can last that long.
    for (auto& t : threads_) t.join();
  }

 private:
  static constexpr int kThreads = 2;

  void Run() {
    for (;;) {
      std::shared_ptr<ImageDecodeJob> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
      }
      // A waiter may have taken this job already, as Wait leaves it in the queue; TryRun then
      // returns false and the job is skipped.
      ImageDecoder::TryRun(*job);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<ImageDecodeJob>> queue_;
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

}  // namespace

std::shared_ptr<ImageDecodeJob> ImageDecoder::Start(std::string file, platform::ImageCodec* codec) {
  auto job = std::make_shared<ImageDecodeJob>();
  job->file_ = std::move(file);
  job->codec_ = codec;
  if (!codec) {
    job->error_ = "no image decoder on this platform";
    // With both flags set, Wait returns at once and TryRun never reaches the null codec.
    job->taken_ = true;
    job->done_ = true;
  } else if (codec->threadSafe()) {
    Workers::Get().Push(job);
  }
  // A codec that is not safe on other threads runs when the job is waited for.
  return job;
}

bool ImageDecoder::TryRun(ImageDecodeJob& job) {
  if (job.taken_.exchange(true)) return false;
  platform::PixelBuffer pixels;
  std::string error;
  if (!job.codec_->Load(job.file_, pixels, error)) pixels = {};
  {
    // done_ changes under the mutex so that a waiter between its check and its sleep cannot miss
    // the signal.
    std::lock_guard lock(job.doneMutex_);
    job.pixels_ = std::move(pixels);
    job.error_ = std::move(error);
    job.done_.store(true, std::memory_order_release);
  }
  job.doneSignal_.notify_all();
  return true;
}

void ImageDecoder::Wait(ImageDecodeJob& job) {
  if (job.done() || TryRun(job)) return;
  std::unique_lock lock(job.doneMutex_);
  job.doneSignal_.wait(lock, [&job] { return job.done(); });
}

bool ReadPngSize(const std::string& file, int& width, int& height) {
  // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width, height (big-endian).
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (h[i] != kSignature[i]) return false;
  if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
  auto be = [&h](int at) {
    // Widened to unsigned before shifting, as a top byte of 0x80 or more would not fit an int.
    // Bytes 00 00 04 38 give 4 * 256 + 56 = 1080.
    return static_cast<std::uint32_t>(h[at]) << 24 | static_cast<std::uint32_t>(h[at + 1]) << 16 |
           static_cast<std::uint32_t>(h[at + 2]) << 8 | static_cast<std::uint32_t>(h[at + 3]);
  };
  std::uint32_t w = be(16), hh = be(20);
  // A PNG's sides are 1 to 2^31 - 1 pixels.
  if (w == 0 || hh == 0 || w > 0x7fffffffu || hh > 0x7fffffffu) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(hh);
  return true;
}

}  // namespace engine
