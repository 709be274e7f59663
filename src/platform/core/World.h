#pragma once
// The running scene's objects and the frame loop that drives them. One world is current at a
// time (World::Current); the game reaches it through static helpers (Find, Destroy, Time).
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace eng {

// An engine service stepped by the frame loop (physics, animation, drawing, ...).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual int Order() const { return 0; }      // lower runs first within a phase
    virtual void FixedStep(float /*dt*/) {}      // after the behaviours' FixedUpdate
    virtual void AfterRoutines(float /*dt*/) {}  // after Update and routines (animators)
    virtual void Draw() {}                       // after LateUpdate
    virtual void EndOfFrame() {}                 // after destruction and scene loads
    virtual void OnObjectDestroyed(GameObject& /*go*/) {}
    virtual void AfterSceneLoad() {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // A new active root (or child) object, awake at once.
    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Takes an object built elsewhere (scene loader, spawn) without waking it; call Wake on its
    // roots once the whole batch is in, so references between the new objects resolve first.
    GameObject* Adopt(std::unique_ptr<GameObject> go);
    void Wake(GameObject* root);

    // Destruction happens at the end of the frame, or once `delay` seconds of game time passed.
    void Destroy(Object* o, float delay = 0);
    void DontDestroyOnLoad(GameObject* go);
    // Destroys every object not kept across loads, now (the scene loader's step).
    void DestroyScene();

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Objects taken in so far. New ones always join at the end of objects(), so whoever keeps
    // a list of what it needs can look at just the last (adoptions() - then) of them.
    uint64_t adoptions() const { return adoptions_; }
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : objects_)
            if ((includeInactive || go->activeInHierarchy()) && !go->DestroyRequested())
                if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : objects_)
            if ((includeInactive || go->activeInHierarchy()) && !go->DestroyRequested())
                for (T* t : go->GetComponents<T>()) out.push_back(t);
        return out;
    }

    // One frame in the fixed order; realDelta is capped at 1/3 s.
    void Frame(double realDelta);

    template <class T>
    T& GetSystem() {
        if (T* t = FindSystem<T>()) return *t;
        auto s = std::make_unique<T>();
        T* raw = s.get();
        AddSystem(typeid(T), std::move(s));
        return *raw;
    }
    template <class T>
    T* FindSystem() const {
        for (auto& [ti, s] : systems_)
            if (ti == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }
    void AddSystem(std::type_index ti, std::unique_ptr<WorldSystem> s);
    // A snapshot (a copy: for scene loads and tests, not per frame).
    std::vector<WorldSystem*> Systems() const;

    // Routines and delayed calls (normally through Behaviour).
    RoutineId StartRoutine(Behaviour* owner, Routine r);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Behaviour* owner);
    size_t RoutineCount() const;
    void Invoke(Behaviour* owner, const std::string& name, std::function<void()> fn, float delay, float repeat);
    void CancelInvoke(const Behaviour* owner, const std::string* name);
    bool IsInvoking(const Behaviour* owner, const std::string& name) const;

    // A one-shot action after this frame's destruction step (scene loads use it).
    void AtEndOfFrame(std::function<void()> fn) { endActions_.push_back(std::move(fn)); }

    void Quit(int exitCode = 0);
    bool quitRequested() const { return quit_; }
    int exitCode() const { return exitCode_; }

    Event<> onFrameEnd;  // the very last step of each frame

    // Lifecycle plumbing for Behaviour and GameObject.
    // Gives a behaviour its place in the step order the first time it is enabled.
    void Register(Behaviour* b);
    // Takes a behaviour off the step lists for good (it is being destroyed).
    void Unregister(Behaviour* b);
    // Files or unfiles a behaviour whose callable state changed.
    void CallableChanged(Behaviour* b);
    // Files or unfiles a behaviour that paused or resumed a step.
    void PausedChanged(Behaviour* b);
    // Entries walked by the last frame's steps (tests check that only callable ones are visited).
    size_t PhaseEntries(int phase) const { return phases_[phase].size(); }
    void QueueStart(Behaviour* b) { startQueue_.push_back(b->Life()); }

private:
    struct RoutineEntry {
        RoutineId id = 0;
        const Behaviour* owner = nullptr;
        std::shared_ptr<ObjectLife> life;
        Routine::Handle h;
        bool stop = false;
    };
    // A routine waiting for a clock: (resume time, slot, id); the id detects reused slots.
    struct Timed {
        double until;
        size_t slot;
        RoutineId id;
        bool operator>(const Timed& o) const { return until > o.until; }
    };
    struct InvokeEntry {
        const Behaviour* owner;
        std::shared_ptr<ObjectLife> life;
        std::string name;
        std::function<void()> fn;
        double due;
        float repeat;
        bool cancelled = false;
    };
    struct PendingDestroy {
        std::shared_ptr<ObjectLife> life;
        double due;
    };

    void RunStarts();
    void StepRoutines(bool endOfFrame);
    void StepSlot(size_t slot, RoutineId id, bool endOfFrame);
    void File(size_t slot);
    void FreeSlot(size_t slot);
    void RunInvokes();
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void DestroyNow(const std::vector<GameObject*>& roots);
    void DestroyComponentNow(Component* c);

    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t adoptions_ = 0;
    // One list per frame step holding only the behaviours that can be called now, in the order
    // of their first enabling (so one disabled and enabled again gets its old place back). A
    // behaviour leaves a list when it stops being callable, and for good the first time it
    // turns out to keep the default (empty) step, so a frame visits only real work. A leaving
    // entry keeps its order with a null behaviour until the list is compacted between frames.
    struct PhaseEntry {
        uint64_t order;
        Behaviour* b;
    };
    std::vector<PhaseEntry> phases_[3];
    size_t deadSlots_[3] = {0, 0, 0};
    // The entry each step is calling (kNoWalk outside a walk).
    static constexpr size_t kNoWalk = ~size_t{0};
    size_t walkAt_[3] = {kNoWalk, kNoWalk, kNoWalk};
    uint64_t nextOrder_ = 1;
    void FilePhase(Behaviour* b, int ph);
    void UnfilePhase(Behaviour* b, int ph);
    void CompactPhases();
    template <int Phase, class Call>
    void RunPhase(Call call);
    std::vector<std::shared_ptr<ObjectLife>> startQueue_;
    // Routines live in slots; waiting ones are filed by what they wait for, so a thousand
    // routines sleeping on the clock cost nothing until they are due.
    std::vector<RoutineEntry> routines_;
    std::vector<size_t> freeSlots_;
    std::vector<Timed> gameClock_, realClock_;  // min-heaps
    std::vector<std::pair<size_t, RoutineId>> polled_, endOfFrame_, dueScratch_;
    size_t liveRoutines_ = 0;
    RoutineId nextRoutine_ = 1;
    RoutineId runningRoutine_ = 0;
    std::vector<InvokeEntry> invokes_;
    std::vector<PendingDestroy> destroys_;
    std::vector<std::function<void()>> endActions_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    // The systems in step order, rebuilt only when one was added and no walk is under way: a
    // system made during a step (its first component woke) joins the next step.
    const std::vector<WorldSystem*>& StepList();
    struct SystemWalk;
    template <class F>
    void EachSystem(F f);
    std::vector<WorldSystem*> stepList_;
    bool stepListDirty_ = false;
    int systemWalks_ = 0;
    double accumulator_ = 0;
    double fixedClock_ = 0;
    bool quit_ = false;
    int exitCode_ = 0;
};

// Shorthands on the current world.
void Destroy(Object* o, float delay = 0);
void DontDestroyOnLoad(GameObject* go);

}  // namespace eng
