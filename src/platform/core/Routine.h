#pragma once
// Routines: C++20 coroutines owned by a behaviour and resumed by the world's frame loop.
//   co_await Seconds(0.5f);      game time (stretches with timeScale)
//   co_await RealSeconds(1.0f);  real time (overlays that must run while paused)
//   co_await NextFrame{};        the next frame's routine pass
//   co_await EndOfFrame{};       after this frame is drawn
//   co_await Until(pred);        checked once per frame (a small callable is kept in place)
//   co_await OtherRoutine();     runs the inner routine to its end
#include "platform/core/RoutineFrames.h"
#include "platform/core/RoutinePredicate.h"

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

using RoutineId = uint64_t;

enum class WaitKind { None, GameTime, RealTime, NextFrame, EndOfFrame, Until, Child };

struct Seconds {
    explicit Seconds(double s) : seconds(s) {}
    double seconds;
};
struct RealSeconds {
    explicit RealSeconds(double s) : seconds(s) {}
    double seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct Until {
    explicit Until(RoutinePredicate p) : pred(std::move(p)) {}
    RoutinePredicate pred;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        int64_t frame = 0;  // frame in which it suspended
        RoutinePredicate pred;
        Handle child;
        std::exception_ptr error;

        // Frames come from the engine's per-thread free lists: starting a routine in a steady
        // frame allocates nothing once one of its size has ended before.
        static void* operator new(std::size_t bytes) { return routine_frames::Take(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { routine_frames::Give(frame, bytes); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Waiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle) const noexcept {}
            void await_resume() const noexcept {}
        };
        Waiter await_transform(Seconds s);
        Waiter await_transform(RealSeconds s);
        Waiter await_transform(NextFrame);
        Waiter await_transform(EndOfFrame);
        Waiter await_transform(Until u);

        struct ChildWaiter {
            Handle inner;
            promise_type* outer;
            ChildWaiter(Handle h, promise_type* o) : inner(h), outer(o) {}
            ChildWaiter(const ChildWaiter&) = delete;
            ~ChildWaiter() {
                if (inner) inner.destroy();
            }
            bool await_ready();
            void await_suspend(Handle) noexcept;
            void await_resume() const noexcept {}
        };
        ChildWaiter await_transform(Routine&& r) { return ChildWaiter(r.Release(), this); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle Release() { return std::exchange(h_, {}); }
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }

    // Advances the routine if what it waits for has come. `endOfFrame` selects the pass.
    // Returns true when the routine has finished.
    static bool Step(Handle h, bool endOfFrame);

private:
    Handle h_;
};

}  // namespace eng
