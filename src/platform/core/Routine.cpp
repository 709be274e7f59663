/*
 * Each co_await records on the routine's promise what it waits for, and Step later tests that
 * record and resumes the body once it is met. Nested routines hang off their parent's promise and
 * are stepped through it.
 */
#include "platform/core/Routine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace eng {

namespace {
// The frame stamp holds timed, next-frame and Until waits to a later frame, even Seconds(0).
void Suspend(Routine::promise_type& p, WaitKind k) {
    p.wait = k;
    p.frame = Time::frameCount();
}
// A child's error is logged here and goes no further; its parent carries on.
void Report(Routine::promise_type& p) {
    if (!p.error) return;
    try {
        std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
        Log::Error("routine stopped by an error: {}", e.what());
    } catch (...) {
        Log::Error("routine stopped by an unknown error");
    }
    p.error = nullptr;
}
}  // namespace

using P = Routine::promise_type;

P::Waiter P::await_transform(Seconds s) {
    Suspend(*this, WaitKind::GameTime);
    until = Time::time() + s.seconds;
    return {};
}
P::Waiter P::await_transform(RealSeconds s) {
    Suspend(*this, WaitKind::RealTime);
    until = Time::unscaledTime() + s.seconds;
    return {};
}
P::Waiter P::await_transform(NextFrame) {
    Suspend(*this, WaitKind::NextFrame);
    return {};
}
P::Waiter P::await_transform(EndOfFrame) {
    Suspend(*this, WaitKind::EndOfFrame);
    return {};
}
P::Waiter P::await_transform(Until u) {
    Suspend(*this, WaitKind::Until);
    pred = std::move(u.pred);
    return {};
}

bool P::ChildWaiter::await_ready() {
    if (!inner) return true;
    // The inner routine starts at once, as if called.
    Handle h = std::exchange(inner, {});
    // h now owns the inner frame: it is destroyed below if finished, otherwise handed to
    // outer->child.
    h.resume();
    if (h.done()) {
        Report(h.promise());
        h.destroy();
        return true;
    }
    outer->child = h;
    return false;
}
void P::ChildWaiter::await_suspend(Handle) noexcept { Suspend(*outer, WaitKind::Child); }

bool Routine::Step(Handle h, bool endOfFrame) {
    if (!h || h.done()) return true;
    auto& p = h.promise();
    // Small tolerance so sums of frame times land on the intended second.
    constexpr double kEps = 1e-7;
    bool later = Time::frameCount() > p.frame;
    bool ready = false;
    switch (p.wait) {
        case WaitKind::None: ready = !endOfFrame; break;
        case WaitKind::GameTime: ready = !endOfFrame && later && Time::time() + kEps >= p.until; break;
        case WaitKind::RealTime: ready = !endOfFrame && later && Time::unscaledTime() + kEps >= p.until; break;
        case WaitKind::NextFrame: ready = !endOfFrame && later; break;
        // No later-frame test, so a wait begun in the normal pass can end in the same frame.
        case WaitKind::EndOfFrame: ready = endOfFrame; break;
        case WaitKind::Until: ready = !endOfFrame && later && (!p.pred || p.pred()); break;
        case WaitKind::Child:
            // The child gets the same pass, and the parent resumes in the same call that finishes
            // it.
            if (Step(p.child, endOfFrame)) {
                p.child.destroy();
                p.child = {};
                ready = true;
            }
            break;
    }
    if (!ready) return false;
    // Cleared before resuming, because the body may record its next wait during resume. A finished
    // frame is left for the caller to destroy.
    p.wait = WaitKind::None;
    p.pred = nullptr;
    h.resume();
    if (h.done()) {
        Report(p);
        return true;
    }
    return false;
}

}  // namespace eng
