/*
 * Recycles memory blocks through per-thread lists, one per 64-byte size class, with the link to
 * the next block stored inside the free block itself. Give must receive the same byte count as
 * Take, since both derive the list from it.
 */
#include "platform/core/RoutineFrames.h"

#include <new>
#include <utility>

namespace eng::routine_frames {

namespace {

constexpr std::size_t kClasses = kMaxPooled / kGranule;

struct FreeFrame {
    FreeFrame* next;
};

// The free lists of one thread; their blocks go back to the heap when the thread ends.
thread_local bool poolGone = false;  // plain flag, valid after the pool below has been destroyed

struct Pool {
    FreeFrame* heads[kClasses] = {};
    std::size_t free = 0, made = 0;
    Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;
    ~Pool() {
        poolGone = true;
        for (FreeFrame*& h : heads)
            while (h) ::operator delete(std::exchange(h, h->next));
    }
};

Pool& ThisThread() {
    thread_local Pool pool;
    return pool;
}

// Rounds up to a zero-based class: 1 to 64 bytes give 0, 65 gives 1, 2048 gives 31.
std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }

}  // namespace

void* Take(std::size_t bytes) {
    // Once the thread's pool is destroyed, its lists must not be touched, so the heap serves
    // directly.
    if (bytes == 0 || bytes > kMaxPooled || poolGone) return ::operator new(bytes);
    Pool& p = ThisThread();
    const std::size_t c = ClassOf(bytes);
    if (FreeFrame* f = p.heads[c]) {
        p.heads[c] = f->next;
        --p.free;
        return f;
    }
    ++p.made;
    // Allocates the full class size, because the block may later serve a larger request of that
    // class.
    return ::operator new((c + 1) * kGranule);
}

void Give(void* frame, std::size_t bytes) noexcept {
    if (!frame) return;
    if (bytes == 0 || bytes > kMaxPooled || poolGone) {
        ::operator delete(frame);
        return;
    }
    Pool& p = ThisThread();
    const std::size_t c = ClassOf(bytes);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = p.heads[c];
    p.heads[c] = f;
    ++p.free;
}

std::size_t FreeCount() { return ThisThread().free; }
std::size_t MadeCount() { return ThisThread().made; }

}  // namespace eng::routine_frames
