#pragma once
// A component with an enabled flag and the frame lifecycle:
// Awake (once, first activation) -> OnEnable -> Start (once, before its first step) ->
// FixedUpdate / Update / LateUpdate -> OnDisable -> OnDestroy.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace eng {

class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const { return live_; }

    virtual void OnEnable() {}
    virtual void Start() {}
    // The defaults tell the world that this type has no such step, so it stops calling it.
    virtual void FixedUpdate() { skips_ |= 1; }
    virtual void Update() { skips_ |= 2; }
    virtual void LateUpdate() { skips_ |= 4; }
    virtual void OnDisable() {}
    // Stops calling Update (or calls it again) while it would have nothing to do, so a crowd
    // of idle ones costs the frame nothing. Enabled state and place in the order are kept.
    void PauseUpdate(bool paused);
    bool updatePaused() const { return (paused_ & 2) != 0; }

    // Routines run until they finish, are stopped, or their object is deactivated or destroyed.
    RoutineId StartCoroutine(Routine r);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed calls in game time; `repeat` > 0 calls again every `repeat` seconds.
    // They survive the behaviour being disabled and die with its object.
    void Invoke(const std::string& name, std::function<void()> fn, float delay, float repeat = -1);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    bool IsBehaviour() const final { return true; }
    bool started() const { return started_; }
    // Live, started, and neither it nor its object marked for destruction.
    bool callable() const { return callable_; }

private:
    friend class GameObject;
    friend class World;
    void OnHierarchyActiveChanged(bool active) override;
    void UpdateLiveState();
    bool enabled_ = true;
    bool live_ = false;  // OnEnable delivered and no OnDisable since
    bool started_ = false;
    // Places in the world's frame-step lists (-1: not filed). A behaviour is filed exactly while
    // it is callable, in the place its first enabling gave it (`order_`, 0 until then).
    int slots_[3] = {-1, -1, -1};
    uint64_t order_ = 0;
    unsigned char skips_ = 0;
    unsigned char paused_ = 0;  // steps left out for now, bits as skips_
    bool callable_ = false;     // live, started and neither it nor its object being destroyed
    // Recomputes callable_ and files or unfiles the behaviour when it changed.
    void RefreshCallable();
};

}  // namespace eng
