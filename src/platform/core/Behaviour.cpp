/*
 * Derives two flags and reports their changes: UpdateLiveState decides whether the behaviour is
 * live, and RefreshCallable narrows that to whether it may step. Both return early when nothing
 * changed, so the world and the enable hooks hear only of real transitions. Coroutine and invoke
 * calls are passed on to the object's world and do nothing without one.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace eng {

Behaviour::~Behaviour() {
    STORMCAPE_ASSERT(slots_[0] < 0 && slots_[1] < 0 && slots_[2] < 0,
                     "a behaviour leaves the world's step lists before it is freed");
}

void Behaviour::RefreshCallable() {
    // A behaviour added to an object already marked for destruction must not step either.
    const bool callable =
        live_ && started_ && !DestroyRequested() && !(gameObject() && gameObject()->DestroyRequested());
    if (callable == callable_) return;
    callable_ = callable;
    if (World* w = gameObject() ? gameObject()->world() : nullptr) w->CallableChanged(this);
}

void Behaviour::PauseUpdate(bool paused) {
    if (updatePaused() == paused) return;
    paused_ ^= 2;
    if (World* w = gameObject() ? gameObject()->world() : nullptr) w->PausedChanged(this);
}

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    UpdateLiveState();
}

void Behaviour::OnHierarchyActiveChanged(bool active) {
    // Coroutines end when the object goes inactive. SetEnabled(false) does not come through here,
    // so disabling just the behaviour leaves them running.
    if (!active) StopAllCoroutines();
    UpdateLiveState();
}

void Behaviour::UpdateLiveState() {
    GameObject* go = gameObject();
    bool should = enabled_ && awoken_ && go && go->activeInHierarchy() && !DestroyRequested();
    if (should == live_) return;
    live_ = should;
    World* w = go ? go->world() : nullptr;
    if (live_ && w) w->Register(this);
    RefreshCallable();
    if (live_) {
        // A behaviour disabled before it started is queued again the next time it goes live. Until
        // started_ is set, RefreshCallable keeps it from stepping.
        if (w && !started_) w->QueueStart(this);
        // The hooks run last, with the flags settled, so one that calls SetEnabled re-enters with
        // consistent state.
        OnEnable();
    } else {
        OnDisable();
    }
}

RoutineId Behaviour::StartCoroutine(Routine r) {
    World* w = gameObject() ? gameObject()->world() : nullptr;
    // An inactive object cannot start routines: the request is refused (0), not kept for when it wakes.
    if (!w || !gameObject()->activeInHierarchy()) return 0;
    return w->StartRoutine(this, std::move(r));
}
void Behaviour::StopCoroutine(RoutineId id) {
    if (World* w = gameObject() ? gameObject()->world() : nullptr) w->StopRoutine(id);
}
void Behaviour::StopAllCoroutines() {
    if (World* w = gameObject() ? gameObject()->world() : nullptr) w->StopRoutines(this);
}

void Behaviour::Invoke(const std::string& name, std::function<void()> fn, float delay, float repeat) {
    if (World* w = gameObject() ? gameObject()->world() : nullptr) w->Invoke(this, name, std::move(fn), delay, repeat);
}
void Behaviour::CancelInvoke(const std::string& name) {
    // The name goes by pointer because null, passed by the overload below, stands for all names.
    if (World* w = gameObject() ? gameObject()->world() : nullptr) w->CancelInvoke(this, &name);
}
void Behaviour::CancelInvoke() {
    if (World* w = gameObject() ? gameObject()->world() : nullptr) w->CancelInvoke(this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& name) const {
    World* w = gameObject() ? gameObject()->world() : nullptr;
    return w && w->IsInvoking(this, name);
}

}  // namespace eng
