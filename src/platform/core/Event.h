#pragma once
// Listener lists. The list is copied before it is walked, so listeners may add or remove
// listeners (themselves included) while being called.
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    int AddListener(Listener l) {
        listeners_.emplace_back(next_, std::move(l));
        return next_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& [id, l] : copy) {
            // Skip listeners removed by an earlier listener in this same call.
            bool still = false;
            for (auto& p : listeners_) still = still || p.first == id;
            if (still) l(args...);
        }
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int next_ = 1;
};

}  // namespace eng
