#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace mobileads {

namespace detail {
/// Held by the SDK's thread while it delivers an event, and by Signal::Detach, so that a
/// handler is never running once it has been detached.
std::recursive_mutex& DeliveryMutex();
}  // namespace detail

/// An event of an ad. Handlers are attached and detached on any thread; the SDK raises the
/// event on its own thread, one event at a time.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  /// Attaches `handler`; returns the id that detaches it.
  int Attach(Handler handler) {
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    handlers_.emplace_back(id, std::make_shared<Handler>(std::move(handler)));
    return id;
  }

  /// Detaches handler `id` (an unknown id does nothing). When the event is being delivered on
  /// the SDK's thread right now, this waits until that delivery is over, so the handler's owner
  /// may go away as soon as this returns.
  void Detach(int id) {
    std::lock_guard delivery(detail::DeliveryMutex());
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
  }

  /// Number of attached handlers.
  size_t Count() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

  /// Calls every attached handler in the order they were attached. The SDK's thread only.
  void Raise(Args... args) {
    std::vector<std::shared_ptr<Handler>> copy;
    {
      std::lock_guard lock(mutex_);
      for (const auto& entry : handlers_) copy.push_back(entry.second);
    }
    // Unlocked: a handler may attach to or detach from this very event.
    for (const auto& handler : copy) (*handler)(args...);
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, std::shared_ptr<Handler>>> handlers_;
  int nextId_ = 1;
};

}  // namespace mobileads
