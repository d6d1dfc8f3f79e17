// Image files decoded to pixels on worker threads, so that a picture being read
// never holds a frame up.
//
// [Jobs] Start hands a file to the workers and returns its job at once; the
// pixels are the job's once done() holds. Wait blocks until a job is done (it
// is decoded on the waiting thread when no worker has taken it yet). A job
// nobody holds any more is still decoded if a worker took it, then dropped.
//
// [Workers] Two threads, started on the first job and stopped when the process
// ends (jobs not yet taken are dropped). The codec must be one whose
// threadSafe() holds; any other is only ever called on the caller's thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/media.h"

namespace engine {

class ImageDecodeJob {
 public:
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Once done(): the pixels (empty when the file could not be decoded) and why not.
  platform::PixelBuffer& pixels() { return pixels_; }
  const std::string& error() const { return error_; }
  const std::string& file() const { return file_; }

 private:
  friend class ImageDecoder;
  std::string file_;
  platform::ImageCodec* codec_ = nullptr;
  std::atomic<bool> done_{false};
  std::atomic<bool> taken_{false};  // a thread is decoding it
  std::mutex doneMutex_;
  std::condition_variable doneSignal_;
  platform::PixelBuffer pixels_;
  std::string error_;
};

class ImageDecoder {
 public:
  static std::shared_ptr<ImageDecodeJob> Start(std::string file, platform::ImageCodec* codec);
  static void Wait(ImageDecodeJob& job);
  // Decodes the job on this thread unless another thread took it; false then.
  static bool TryRun(ImageDecodeJob& job);
};

// The widest and tallest picture a texture is decoded from; a PNG whose header
// names more is refused unread.
constexpr int kMaxImageSide = 16384;

// Width and height from a PNG file's header, without decoding it (any size a
// PNG may have, however large); false when the file cannot be read or is not a PNG.
bool ReadPngSize(const std::string& file, int& width, int& height);

}  // namespace engine
