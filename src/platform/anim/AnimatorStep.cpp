// One animator update: requests, time, cross-fades, transitions and the behaviours' notices.
// The order is written down in Animator.h.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Times are sums of frame steps; treat values this close as equal.
constexpr double kEps = 1e-6;
}  // namespace

void Animator::Advance(float seconds) {
    if (updating_ || !isActiveAndEnabled() || !(seconds >= 0)) return;
    if (controller != loadedName_) Load();
    if (!asset_) return;
    updating_ = true;
    const float dt = seconds * std::max(0.0f, speed);
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l) {
        LayerRun& L = layers_[static_cast<size_t>(l)];
        if (Resting(L)) {
            // What StepLayer would do here, without its calls: no notice, so nothing else changes.
            L.fresh = false;
            L.time = Advanced(*L.restingDef, L.time, dt);
            continue;
        }
        StepLayer(l, dt);
        if (!isActiveAndEnabled()) break;  // a notice switched the animator off
    }
    updating_ = false;
    if (reloadAfterUpdate_) {
        reloadAfterUpdate_ = false;
        Load();
    }
}

void Animator::NotifyBehaviours(Notice n, int layer, int state, double time) {
    auto& list = behaviours_[static_cast<size_t>(stateBase_[static_cast<size_t>(layer)] + state)];
    const AnimatorStateInfo info = Info(layer, state, time);
    // The list cannot change here: controller changes wait for the update to end.
    for (auto& b : list) {
        switch (n) {
            case Notice::Enter: b->OnStateEnter(*this, info, layer); break;
            case Notice::Update: b->OnStateUpdate(*this, info, layer); break;
            case Notice::Exit: b->OnStateExit(*this, info, layer); break;
        }
    }
}

void Animator::StepLayer(int layer, float dt) {
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    if (L.request.kind != Request::Kind::None) ApplyRequest(layer);
    if (!L.entered) {
        L.entered = true;
        L.fresh = true;
        Notify(Notice::Enter, layer, L.current, L.time);
    }
    const double prev = L.time;
    const bool fresh = L.fresh;
    L.fresh = false;
    L.time = Advanced(StateDef(layer, L.current), L.time, dt);
    if (L.next >= 0) {
        L.nextTime = Advanced(StateDef(layer, L.next), L.nextTime, dt);
        L.fadeElapsed += dt;
        if (L.fadeElapsed + kEps >= L.fadeDuration) EndFade(layer);
    } else {
        TryTransitions(layer, prev, fresh);
    }
    if (L.next < 0 || !L.selfFade) Notify(Notice::Update, layer, L.current, L.time);
    if (L.next >= 0) Notify(Notice::Update, layer, L.next, L.nextTime);
}

void Animator::ApplyRequest(int layer) {
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    if (L.request.kind == Request::Kind::None) return;
    const Request r = L.request;
    L.request = {};
    const double start = StateDef(layer, r.state).loop ? r.time : std::min(r.time, 1.0);
    if (!L.entered) {
        // Asked before the layer ever ran: it simply starts there.
        L.current = r.state;
        L.time = start;
        return;
    }
    const bool instant = r.kind == Request::Kind::Play || r.duration <= 0;
    if (L.next >= 0) {
        if (!instant && r.state == L.next) return;  // already fading there
        // Collapse the running fade: its source ends, its target becomes the current state.
        EndFade(layer);
    }
    const double seconds = instant            ? 0.0
                           : r.normalizedFade ? r.duration * StateDef(layer, L.current).length
                                              : r.duration;
    Begin(layer, r.state, start, seconds);
}

void Animator::Begin(int layer, int target, double offset, double seconds) {
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    if (seconds <= 0) {
        Notify(Notice::Exit, layer, L.current, L.time);
        L.current = target;
        L.time = offset;
        L.fresh = true;
        Notify(Notice::Enter, layer, L.current, L.time);
        return;
    }
    L.selfFade = target == L.current;
    // One behaviour instance per state: a state fading into itself ends its old run first.
    if (L.selfFade) Notify(Notice::Exit, layer, L.current, L.time);
    L.next = target;
    L.nextTime = offset;
    L.fadeElapsed = 0;
    L.fadeDuration = seconds;
    Notify(Notice::Enter, layer, L.next, L.nextTime);
}

void Animator::EndFade(int layer) {
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    if (!L.selfFade) Notify(Notice::Exit, layer, L.current, L.time);
    L.current = L.next;
    L.time = L.nextTime;
    L.next = -1;
    L.selfFade = false;
    L.fadeElapsed = L.fadeDuration = 0;
}

bool Animator::Holds(const AnimatorTransitionDef& t, const AnimatorStateDef& source, double prev, double now,
                     bool fresh) const {
    for (const AnimatorConditionDef& c : t.conditions) {
        const ParamValue& p = params_[static_cast<size_t>(c.parameter)];
        // Only the comparisons need the type; bool tests, the most common, skip reading it.
        auto isFloat = [&] {
            return asset_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Float;
        };
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = p.b; break;
            case AnimatorConditionMode::IfNot: ok = !p.b; break;
            case AnimatorConditionMode::Greater: ok = isFloat() ? p.f > c.floatValue : p.i > c.intValue; break;
            case AnimatorConditionMode::Less: ok = isFloat() ? p.f < c.floatValue : p.i < c.intValue; break;
            case AnimatorConditionMode::Equals: ok = p.i == c.intValue; break;
            case AnimatorConditionMode::NotEqual: ok = p.i != c.intValue; break;
        }
        if (!ok) return false;
    }
    if (!t.hasExitTime) return true;
    const double e = t.exitTime;
    if (!source.loop) return now + kEps >= e;  // held at its end, so the exit time stays met
    if (e < 1) {
        // Met at e, 1 + e, 2 + e, ...: did this update pass one?
        if (std::floor(now - e + kEps) > std::floor(prev - e + kEps)) return true;
        return fresh && prev + kEps >= e && std::fabs(prev - e - std::round(prev - e)) < kEps;
    }
    return (fresh ? prev <= e + kEps : prev + kEps < e) && now + kEps >= e;
}

void Animator::TryTransitions(int layer, double prev, bool fresh) {
    LayerRun& L = layers_[static_cast<size_t>(layer)];
    const AnimatorLayerDef& def = LayerDef(layer);
    const AnimatorStateDef& cur = StateDef(layer, L.current);
    // Conditions read parameters only: with none changed since they all failed in this state,
    // they fail again, and only the exit times (which move with the time) need a look.
    const bool settled = L.settledChanges == paramChanges_ && L.settledState == L.current;
    if (settled && !def.timedAnyState && !cur.timedTransitions) return;
    const AnimatorTransitionDef* fire = nullptr;
    for (const AnimatorTransitionDef& t : def.anyState) {
        if ((t.to == L.current && !t.canTransitionToSelf) || (settled && !t.hasExitTime)) continue;
        if (Holds(t, cur, prev, L.time, fresh)) {
            fire = &t;
            break;
        }
    }
    if (!fire)
        for (const AnimatorTransitionDef& t : cur.transitions) {
            if (settled && !t.hasExitTime) continue;
            if (Holds(t, cur, prev, L.time, fresh)) {
                fire = &t;
                break;
            }
        }
    if (!fire) {
        L.settledChanges = paramChanges_;
        L.settledState = L.current;
        const bool quiet = !def.timedAnyState && !cur.timedTransitions &&
                           behaviours_[static_cast<size_t>(stateBase_[static_cast<size_t>(layer)] + L.current)].empty();
        L.restingState = quiet ? L.current : -1;
        L.restingDef = quiet ? &cur : nullptr;
        return;
    }
    for (const AnimatorConditionDef& c : fire->conditions)
        if (asset_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger) {
            params_[static_cast<size_t>(c.parameter)].b = false;
            ++paramChanges_;
        }
    const double seconds = fire->fixedDuration ? fire->duration : fire->duration * cur.length;
    Begin(layer, fire->to, fire->offset, seconds);
}

}  // namespace eng
