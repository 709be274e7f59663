#pragma once
// A set of unordered collider pairs in one flat table (open addressing, linear probing). The pair
// filter asks it about every new broadphase pair whose both sides carry ignores, and in a crowd
// every enemy's capsule ignores its own limbs and triggers: a tree of tens of thousands of nodes
// cost a cache miss per level, where this costs one probe, usually on one line.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Collider;

namespace physics_detail {

class ColliderPairSet {
public:
    // True when the pair was not there yet.
    bool Insert(const Collider* a, const Collider* b) {
        Order(a, b);
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t i = Find(a, b);
        if (slots_[i].a) return false;
        slots_[i] = {a, b};
        ++count_;
        return true;
    }

    // True when the pair was there.
    bool Erase(const Collider* a, const Collider* b) {
        Order(a, b);
        if (slots_.empty()) return false;
        size_t i = Find(a, b);
        if (!slots_[i].a) return false;
        // Shift later members of the run back over the hole, so that every probe still ends at
        // the first empty slot.
        const size_t mask = slots_.size() - 1;
        for (size_t j = (i + 1) & mask; slots_[j].a; j = (j + 1) & mask) {
            const size_t home = Home(slots_[j].a, slots_[j].b);
            if (((j - home) & mask) >= ((j - i) & mask)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i] = {};
        --count_;
        return true;
    }

    bool Contains(const Collider* a, const Collider* b) const {
        if (count_ == 0) return false;
        Order(a, b);
        return slots_[Find(a, b)].a != nullptr;
    }

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }

private:
    struct Slot {
        const Collider* a = nullptr;
        const Collider* b = nullptr;
    };

    static void Order(const Collider*& a, const Collider*& b) {
        if (b < a) std::swap(a, b);
    }

    size_t Home(const Collider* a, const Collider* b) const {
        uint64_t h = reinterpret_cast<uintptr_t>(a) * 0x9E3779B97F4A7C15ull;
        h ^= reinterpret_cast<uintptr_t>(b) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        return static_cast<size_t>(h ^ (h >> 31)) & (slots_.size() - 1);
    }

    // The pair's slot, or the empty slot where it would go.
    size_t Find(const Collider* a, const Collider* b) const {
        const size_t mask = slots_.size() - 1;
        size_t i = Home(a, b);
        while (slots_[i].a && (slots_[i].a != a || slots_[i].b != b)) i = (i + 1) & mask;
        return i;
    }

    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.a) slots_[Find(s.a, s.b)] = s;
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

}  // namespace physics_detail
}  // namespace eng
