#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace tt {

// An ordered list of handlers keyed by their owner. Handlers run in subscription order. Adding or
// removing during a raise is safe: the change is queued and applied when the outermost raise ends,
// so a raise always calls exactly the handlers present when it began.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(const void* owner, Handler handler) {
    if (raising_ > 0) {
      pending_.push_back({true, owner, std::move(handler)});
      return;
    }
    handlers_.push_back({owner, std::move(handler)});
  }

  // Removes every handler of this owner.
  void Remove(const void* owner) {
    if (raising_ > 0) {
      pending_.push_back({false, owner, {}});
      return;
    }
    std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
  }

  void Raise(Args... args) {
    ++raising_;
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count; ++i) handlers_[i].fn(args...);
    if (--raising_ == 0 && !pending_.empty()) ApplyPending();
  }

  bool HasHandlers() const { return !handlers_.empty(); }
  size_t HandlerCount() const { return handlers_.size(); }
  void Clear() {
    handlers_.clear();
    pending_.clear();
  }

 private:
  struct Entry {
    const void* owner;
    Handler fn;
  };
  struct Change {
    bool add;
    const void* owner;
    Handler fn;
  };

  void ApplyPending() {
    auto changes = std::move(pending_);
    pending_.clear();
    for (auto& c : changes) {
      if (c.add)
        handlers_.push_back({c.owner, std::move(c.fn)});
      else
        std::erase_if(handlers_, [&c](const Entry& e) { return e.owner == c.owner; });
    }
  }

  std::vector<Entry> handlers_;
  std::vector<Change> pending_;
  int raising_ = 0;
};

}  // namespace tt
