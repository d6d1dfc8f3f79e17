// A value that tells its subscribers each time it changes, and a fixed-size
// sliding window of the latest samples: the two pieces a per-frame measure
// (the frame rate) needs.
//
// [Subscriptions] Subscribe returns a Subscription; the callback runs for
// every later value until the subscription is destroyed or Dispose()d. A
// callback may subscribe or unsubscribe while values are being told: the walk
// goes over a copy, and a subscription ended during the walk gets no more
// values. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Zenfold {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> dispose) : dispose_(std::move(dispose)) {}
  Subscription(Subscription&& o) noexcept : dispose_(std::exchange(o.dispose_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Dispose();
      dispose_ = std::exchange(o.dispose_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Dispose(); }
  void Dispose() {
    if (auto d = std::exchange(dispose_, nullptr)) d();
  }

 private:
  std::function<void()> dispose_;
};

// Read side of a value that may not have one yet.
template <class T>
class ReadOnlyObservable {
 public:
  bool HasValue() const { return value_.has_value(); }
  // The latest value; T{} before the first.
  T Value() const { return value_.value_or(T{}); }
  // Tells `onNext` of every later value (not the current one).
  [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext) {
    auto entry = std::make_shared<Entry>(Entry{std::move(onNext), true});
    entries_->push_back(entry);
    std::weak_ptr<std::vector<std::shared_ptr<Entry>>> list = entries_;
    return Subscription([list, entry] {
      entry->live = false;
      if (auto l = list.lock()) std::erase(*l, entry);
    });
  }
  size_t SubscriberCount() const { return entries_->size(); }

 protected:
  void Publish(T value) {
    value_ = value;
    auto copy = *entries_;
    for (auto& e : copy)
      if (e->live) e->fn(*value_);
  }
  void Forget() { value_.reset(); }

 private:
  struct Entry {
    std::function<void(const T&)> fn;
    bool live;
  };
  std::optional<T> value_;
  std::shared_ptr<std::vector<std::shared_ptr<Entry>>> entries_ =
      std::make_shared<std::vector<std::shared_ptr<Entry>>>();
};

// The owner's side: sets the value.
template <class T>
class ObservableValue : public ReadOnlyObservable<T> {
 public:
  void Set(T value) { this->Publish(std::move(value)); }
  void Reset() { this->Forget(); }
};

// The latest N samples; full once N have been pushed, after which each push
// drops the oldest.
template <class T, size_t N>
class SlidingWindow {
 public:
  static_assert(N > 0);
  void Push(T v) {
    items_[next_] = v;
    next_ = (next_ + 1) % N;
    if (size_ < N) ++size_;
  }
  size_t size() const { return size_; }
  bool full() const { return size_ == N; }
  T Sum() const {
    T s{};
    for (size_t i = 0; i < size_; ++i) s += items_[i];
    return s;
  }
  void Clear() { size_ = next_ = 0; }

 private:
  std::array<T, N> items_{};
  size_t next_ = 0;
  size_t size_ = 0;
};

}  // namespace Zenfold
