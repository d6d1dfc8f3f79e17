/*
 * Runs HTTP requests in the background with curl and hands the results back on the main thread.
 * HttpSend queues a job and starts the worker thread when there is none; Worker::Run takes jobs in
 * order, Perform does the transfer, and the completion travels through MainThreadQueue. mutex_
 * guards the queue, the table of live ids and the running job. A job's cancelled flag and
 * g_generation are atomics, so a transfer under way or a completion already posted can still be
 * called off. After HttpShutdown, the next HttpSend starts a new thread.
 */
#include "engine/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/log.h"
#include "engine/main_thread.h"

namespace engine {
namespace {

struct Job {
  HttpRequestId id = 0;
  HttpRequest request;
  HttpCompletion onComplete;
  std::uint64_t generation = 0;
  // Atomic because curl's progress callback reads it on the worker thread without taking mutex_.
  std::atomic<bool> cancelled{false};
};

// Raised by every shutdown: completions of an earlier worker never run.
// Plain atomics outlive the worker's static state at process exit.
std::atomic<std::uint64_t> g_generation{1};

class Worker {
 public:
  // The queue the worker posts to must outlive it at process exit, so it is
  // brought into being first (statics die in reverse order).
  Worker() { MainThreadQueue::PendingCount(); }
  ~Worker() { Shutdown(); }

  HttpRequestId Send(HttpRequest request, HttpCompletion onComplete) {
    static std::once_flag curlInit;
    std::call_once(curlInit, [] {
      if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) LogError("HTTP: curl_global_init failed");
    });
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->onComplete = std::move(onComplete);
    std::lock_guard lock(mutex_);
    job->generation = g_generation.load();
    job->id = nextId_++;
    // Drops ids whose job went away without its completion calling Forget, so the table does not
    // keep growing.
    std::erase_if(live_, [](const auto& entry) { return entry.second.expired(); });
    live_[job->id] = job;
    queue_.push_back(job);
    if (!thread_.joinable()) {
      stop_ = std::make_shared<std::atomic<bool>>(false);
      thread_ = std::thread([this, stop = stop_] { Run(*stop); });
    }
    cv_.notify_one();
    return job->id;
  }

  // Works at each stage up to delivery: a waiting job leaves the queue, a running one is aborted
  // through OnProgress, and one whose completion is already posted is dropped when that runs. An
  // unknown or already delivered id is ignored.
  void Cancel(HttpRequestId id) {
    std::lock_guard lock(mutex_);
    auto it = live_.find(id);
    if (it == live_.end()) return;
    if (auto job = it->second.lock()) job->cancelled = true;
    live_.erase(it);
    std::erase_if(queue_, [id](const auto& job) { return job->id == id; });
  }

  void Shutdown() {
    std::thread thread;
    {
      std::lock_guard lock(mutex_);
      if (stop_) *stop_ = true;
      stop_.reset();
      // A job that has finished but whose completion still waits for the main thread is in neither
      // queue_ nor running_, so its flag is not set below. The raised generation is what keeps it
      // from being delivered.
      ++g_generation;
      for (auto& job : queue_) job->cancelled = true;
      queue_.clear();
      if (running_) running_->cancelled = true;
      live_.clear();
      thread = std::move(thread_);
      cv_.notify_all();
    }
    // Joined only after the lock is released: the worker needs mutex_ to clear running_ and to
    // notice the stop, so waiting under the lock would hang.
    if (thread.joinable()) thread.join();
  }

  void Forget(HttpRequestId id) {
    std::lock_guard lock(mutex_);
    live_.erase(id);
  }

 private:
  void Run(const std::atomic<bool>& stop);

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Job>> queue_;
  std::shared_ptr<Job> running_;
  std::unordered_map<HttpRequestId, std::weak_ptr<Job>> live_;
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> stop_;  // per worker thread: a restarted worker gets a fresh one
  HttpRequestId nextId_ = 1;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

bool HasLineBreakOrNul(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string Trim(std::string_view text) {
  auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
  auto begin = std::find_if(text.begin(), text.end(), notSpace);
  auto end = std::find_if(text.rbegin(), std::string_view::reverse_iterator(begin), notSpace).base();
  return std::string(begin, end);
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

struct Transfer {
  const Job* job = nullptr;
  HttpResult* result = nullptr;
  bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t limit = t->job->request.maxResponseBytes;
  // Compares with the room left instead of adding, so the sum cannot overflow, and std::min keeps
  // the difference from wrapping below zero. With a limit of 100 and 90 bytes held, a piece of 10
  // fits and one of 11 aborts. A limit of 0 means no bound.
  if (limit > 0 && size * count > limit - std::min(limit, t->result->body.size())) {
    t->tooLarge = true;
    return 0;  // anything but the size given aborts the transfer
  }
  t->result->body.append(data, size * count);
  return size * count;
}

size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  HttpHeaders& headers = t->result->headers;
  if (line.starts_with("HTTP/")) {
    headers.clear();  // a new (final or interim) response starts
    t->result->statusLine = Trim(line);
  } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
    if (!headers.empty()) headers.back().second += " " + Trim(line);  // obsolete line folding
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    // Split at the first colon, so later colons stay in the value. The blank line that ends the
    // headers has no colon and is skipped.
    headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return size * count;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->job->cancelled ? 1 : 0;  // non-zero aborts the transfer
}

HttpFailure Classify(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return HttpFailure::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST: return HttpFailure::HostNotFound;
    case CURLE_COULDNT_CONNECT: return HttpFailure::CannotConnect;
    case CURLE_ABORTED_BY_CALLBACK: return HttpFailure::Cancelled;
    case CURLE_FILESIZE_EXCEEDED: return HttpFailure::TooLarge;
    default: return HttpFailure::Other;
  }
}

std::mutex caFileMutex;
std::string caFile;  // guarded by caFileMutex: set on the main thread, read by the worker

std::string CaFile() {
  std::lock_guard lock(caFileMutex);
  return caFile;
}

HttpResult Perform(CURL* curl, const Job& job) {
  HttpResult result;
  const HttpRequest& req = job.request;
  // A line break inside a name or value would split it into several header lines, and a NUL would
  // cut it short in c_str(), so such a request fails before curl sees it.
  for (const auto& [name, value] : req.headers) {
    if (name.empty() || name.find(':') != std::string::npos || HasLineBreakOrNul(name) || HasLineBreakOrNul(value)) {
      result.failure = HttpFailure::Other;
      result.error = "Invalid request header";
      return result;
    }
  }
  if (req.url.empty() || HasLineBreakOrNul(req.url)) {
    result.failure = HttpFailure::Other;
    result.error = "Invalid URL";
    return result;
  }

  // Clears the options of the previous request, such as its method and body, but keeps open
  // connections for reuse.
  curl_easy_reset(curl);
  char detail[CURL_ERROR_SIZE] = {0};
  Transfer transfer{&job, &result};
  curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
  const std::string trusted = CaFile();
  if (!trusted.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, trusted.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and threads do not mix
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (req.maxResponseBytes > 0)  // refuses an announced oversized body before it is read
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(req.maxResponseBytes));
  if (req.timeoutSeconds > 0)
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(req.timeoutSeconds) * 1000L);

  curl_slist* headerList = nullptr;
  auto addHeader = [&headerList](const std::string& line) {
    if (curl_slist* next = curl_slist_append(headerList, line.c_str())) headerList = next;
  };
  for (const auto& [name, value] : req.headers) addHeader(value.empty() ? name + ":" : name + ": " + value);
  if (req.method == HttpMethod::Post) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    // curl keeps only this pointer, so the body must stay in place until the transfer ends; the
    // job held by Run sees to that. The explicit size lets the body contain NUL bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, req.body.data());
    // curl would otherwise claim a form body for every POST and wait for
    // "100 Continue" before sending larger ones.
    if (!HasHeader(req.headers, "Content-Type")) addHeader("Content-Type:");
    if (!HasHeader(req.headers, "Expect")) addHeader("Expect:");
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);

  CURLcode code = curl_easy_perform(curl);
  // Any complete answer from the server counts as success here, so a 404 arrives with its status
  // and body and without a failure being set.
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  } else {
    result.status = 0;
    result.statusLine.clear();
    // When OnBody refuses a piece, curl reports a write error. It is replaced by the code for an
    // announced length over the limit, so both cases come out as TooLarge.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      result.body = std::string();  // gives the memory back at once
      code = CURLE_FILESIZE_EXCEEDED;
      std::snprintf(detail, sizeof detail, "body over %zu bytes", req.maxResponseBytes);
    }
    result.failure = Classify(code);
    result.error = curl_easy_strerror(code);
    if (detail[0]) result.error += std::string(" (") + detail + ")";
    if (!job.cancelled) LogWarning("HTTP ", req.url, ": ", result.error);
  }
  // The handle lives on into the next request and must not keep pointing at the freed list.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headerList);
  return result;
}

void Worker::Run(const std::atomic<bool>& stop) {
  CURL* curl = curl_easy_init();  // one handle keeps the connection alive between requests
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return stop || !queue_.empty(); });
      if (stop) break;
      job = queue_.front();
      queue_.pop_front();
      running_ = job;
    }
    HttpResult result;
    // Without a handle, jobs still finish with a failure, so callers are not left waiting for a
    // completion.
    if (!curl) {
      result.failure = HttpFailure::Other;
      result.error = "HTTP stack unavailable";
    }
    else result = Perform(curl, *job);
    {
      std::lock_guard lock(mutex_);
      running_.reset();
    }
    if (job->cancelled) continue;
    MainThreadQueue::Post([job, result = std::move(result)]() mutable {
      // This runs on the main thread without holding mutex_, so the callback may itself call
      // HttpSend or HttpCancel. Forget comes first, which makes cancelling the job's own id from
      // inside the callback do nothing.
      TheWorker().Forget(job->id);
      // Checked again because a cancel or a shutdown may have come between posting and running.
      if (job->cancelled || job->generation != g_generation.load()) return;
      if (job->onComplete) job->onComplete(std::move(result));
    });
  }
  if (curl) curl_easy_cleanup(curl);
}

}  // namespace

std::string HttpResult::Header(std::string_view name) const {
  // The first match wins; an absent header and one with an empty value look the same to the
  // caller.
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) return value;
  return {};
}

std::vector<std::string> HttpResult::Headers(std::string_view name) const {
  std::vector<std::string> out;
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) out.push_back(value);
  return out;
}

HttpRequestId HttpSend(HttpRequest request, HttpCompletion onComplete) {
  return TheWorker().Send(std::move(request), std::move(onComplete));
}

void HttpCancel(HttpRequestId id) { TheWorker().Cancel(id); }

void HttpShutdown() { TheWorker().Shutdown(); }

void HttpSetCaFile(std::string path) {
  std::lock_guard lock(caFileMutex);
  caFile = std::move(path);
}

// Letters, digits and * - . _ stay, a space becomes +, and other bytes become % with two hex
// digits, so UTF-8 text is encoded byte by byte. The field "a b" with the value "1&2" gives
// a+b=1%262.
std::string FormUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto encode = [](std::string& out, std::string_view text) {
    for (unsigned char c : text) {
      bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      if (alnum || c == '*' || c == '-' || c == '.' || c == '_') {
        out.push_back(static_cast<char>(c));
      } else if (c == ' ') {
        out.push_back('+');
      } else {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0F]);
      }
    }
  };
  std::string out;
  for (const auto& [name, value] : fields) {
    // The first pair leaves at least its '=' in out, so the separator appears even after a pair
    // with an empty name and value.
    if (!out.empty()) out.push_back('&');
    encode(out, name);
    out.push_back('=');
    encode(out, value);
  }
  return out;
}

}  // namespace engine
