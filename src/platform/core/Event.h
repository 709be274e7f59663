#pragma once
// Listener lists.
//
// - A copy of an event starts with no listeners: listeners belong to the code that added them,
//   not to whatever copies the object holding the event (a spawned template).
// - A listener may be bound to an owner object; once the owner is destroyed the listener is
//   skipped and dropped, so a dead behaviour's callback is never called.
// - Invoke walks the list in place (no allocation). Listeners may add or remove listeners,
//   themselves included, while being called: a removed one not yet called is skipped, an added
//   one is first called by the next Invoke. A listener may Invoke the same event again.
#include "platform/core/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }  // keeps its own listeners
    ~Event() = default;

    // Returns an id for RemoveListener (never 0, unique within this event).
    int AddListener(Listener l) { return Add(nullptr, std::move(l)); }
    // Called until `owner` is destroyed.
    int AddListener(const Object& owner, Listener l) { return Add(owner.Life(), std::move(l)); }

    void RemoveListener(int id) {
        for (auto& e : listeners_)
            if (e.id == id) Drop(e);
        std::erase_if(added_, [id](const Entry& e) { return e.id == id; });
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : listeners_) Drop(e);
        added_.clear();
        Compact();
    }
    // Listeners that would still be called (owners alive, not removed), counting those added
    // during a running Invoke.
    size_t Count() const {
        size_t n = 0;
        for (auto& e : listeners_) n += Callable(e) ? 1 : 0;
        for (auto& e : added_) n += Callable(e) ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) const {
        ++depth_;
        // Only the entries there when the walk began; listeners added meanwhile wait in added_.
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = listeners_[i];
            if (e.removed) continue;
            if (e.owner && !e.owner->object) {
                // Owner gone: drop it (the entry is erased once no walk is running).
                e.removed = true;
                ++dropped_;
                continue;
            }
            e.fn(args...);
        }
        --depth_;
        Compact();
    }

private:
    struct Entry {
        int id = 0;
        std::shared_ptr<ObjectLife> owner;  // null: not bound to an owner
        Listener fn;
        bool removed = false;
    };
    static bool Callable(const Entry& e) { return !e.removed && (!e.owner || e.owner->object); }

    int Add(std::shared_ptr<ObjectLife> owner, Listener l) {
        const int id = next_++;
        // While a walk runs the list must not move (the running listener lives in it).
        (depth_ > 0 ? added_ : listeners_).push_back(Entry{id, std::move(owner), std::move(l), false});
        return id;
    }
    void Drop(Entry& e) {
        if (e.removed) return;
        e.removed = true;
        ++dropped_;
    }
    // Erases removed entries and takes in the ones added during a walk, once no walk runs.
    void Compact() const {
        if (depth_ > 0) return;
        if (dropped_ > 0) {
            std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
            dropped_ = 0;
        }
        if (!added_.empty()) {
            for (auto& e : added_) listeners_.push_back(std::move(e));
            added_.clear();
        }
    }

    // Mutable because Invoke (const for its callers) drops listeners whose owners died.
    mutable std::vector<Entry> listeners_;
    mutable std::vector<Entry> added_;  // added during a walk
    int next_ = 1;
    mutable int depth_ = 0;       // walks running (a listener may Invoke again)
    mutable size_t dropped_ = 0;  // entries marked removed, not yet erased
};

}  // namespace eng
