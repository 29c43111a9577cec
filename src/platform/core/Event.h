#pragma once
// A list of subscribed delegates raised together, in the order they were added. Adding the same
// delegate twice subscribes it twice; removing takes out its last subscription. Raising calls the
// subscribers as they were when the raise began: one that is removed meanwhile is still called
// this time, one that is added meanwhile is not. Main thread only.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/Delegate.h"

namespace meander {

template <class... Args>
class Event {
 public:
  using Handler = Delegate<Args...>;

  void Add(Handler handler) { handlers_.push_back(std::move(handler)); }
  /// A plain callable that stays subscribed until Clear.
  void Add(std::function<void(Args...)> fn) {
    handlers_.push_back(Handler(nullptr, std::move(fn)));
  }
  /// Takes out the last subscription equal to `handler`; nothing when there is none.
  void Remove(const Handler& handler) {
    auto it = std::find(handlers_.rbegin(), handlers_.rend(), handler);
    if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
  }
  Event& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  Event& operator-=(const Handler& handler) {
    Remove(handler);
    return *this;
  }
  void Clear() { handlers_.clear(); }

  /// Subscriptions, destroyed targets included.
  std::size_t count() const { return handlers_.size(); }
  bool empty() const { return handlers_.empty(); }
  bool Contains(const Handler& handler) const {
    return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
  }

  /// Calls every subscriber in subscription order; nothing happens without subscribers.
  void Invoke(Args... args) const {
    if (handlers_.empty()) return;
    if (handlers_.size() == 1) {
      Handler only = handlers_.front();  // the handler may unsubscribe itself
      only(args...);
      return;
    }
    std::vector<Handler> snapshot = handlers_;
    for (const Handler& h : snapshot)
      h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace meander
