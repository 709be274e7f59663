#include "platform/core/World.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <unordered_set>

namespace eng {

namespace {
World* g_current = nullptr;
// Behaviours say so themselves: a virtual call, not a dynamic_cast.
Behaviour* AsBehaviour(Component* c) { return c->IsBehaviour() ? static_cast<Behaviour*>(c) : nullptr; }
}  // namespace

World::World() {
    // The newest world is current; a world made to replace another takes over at once.
    g_current = this;
    Time::Reset();
}

World::~World() {
    // Tear down in the same order as a scene unload so destroy hooks see a whole world.
    quit_ = true;  // destroy hooks must not start new work in a dying world
    for (auto& go : objects_) go->SetPersistent(false);
    DestroyScene();
    for (size_t i = 0; i < routines_.size(); ++i) FreeSlot(i);
    routines_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

World* World::Current() { return g_current; }

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = Adopt(std::move(go));
    if (parent) raw->transform()->SetParent(parent, false);
    Wake(raw);
    return raw;
}

GameObject* World::Adopt(std::unique_ptr<GameObject> go) {
    GameObject* raw = go.get();
    raw->SetWorld(this);
    objects_.push_back(std::move(go));
    ++adoptions_;
    return raw;
}

void World::Wake(GameObject* root) { root->RefreshActive(); }

void World::AddSystem(std::type_index ti, std::unique_ptr<WorldSystem> s) {
    systems_.emplace_back(ti, std::move(s));
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a.second->Order() < b.second->Order(); });
    stepListDirty_ = true;
}

const std::vector<WorldSystem*>& World::StepList() {
    if (stepListDirty_ && systemWalks_ == 0) {
        stepList_.clear();
        for (auto& [ti, s] : systems_) stepList_.push_back(s.get());
        stepListDirty_ = false;
    }
    return stepList_;
}

// Holds the step list still while it is walked (a system's step may make another system).
struct World::SystemWalk {
    World& w;
    explicit SystemWalk(World& world) : w(world) { ++w.systemWalks_; }
    ~SystemWalk() { --w.systemWalks_; }
    SystemWalk(const SystemWalk&) = delete;
    SystemWalk& operator=(const SystemWalk&) = delete;
};

template <class F>
void World::EachSystem(F f) {
    const std::vector<WorldSystem*>& list = StepList();
    SystemWalk walk(*this);
    for (WorldSystem* s : list) f(s);
}

std::vector<WorldSystem*> World::Systems() const {
    std::vector<WorldSystem*> out;
    for (auto& [ti, s] : systems_) out.push_back(s.get());
    return out;
}

void World::Destroy(Object* o, float delay) {
    if (!o) return;
    destroys_.push_back({o->Life(), Time::time() + std::max(0.0f, delay)});
    if (delay <= 0) {
        // Mark at once so finds and frame calls skip it for the rest of the frame.
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            std::vector<Transform*> stack{go->transform()};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->gameObject()->MarkDestroyRequested();
                for (auto& c : t->gameObject()->components())
                    if (auto* b = AsBehaviour(c.get())) b->RefreshCallable();
                for (Transform* c : t->children()) stack.push_back(c);
            }
        } else if (!dynamic_cast<Transform*>(o)) {
            o->MarkDestroyRequested();
            if (auto* b = dynamic_cast<Behaviour*>(o)) b->RefreshCallable();
        }
    }
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Only roots are kept; a child asks for its root.
    go->transform()->root()->gameObject()->SetPersistent(true);
}

void World::DestroyScene() {
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (!go->transform()->parent() && !go->persistent()) roots.push_back(go.get());
    DestroyNow(roots);
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.life->object; });
    for (auto& inv : invokes_)
        if (!inv.life->object) inv.cancelled = true;
}

GameObject* World::Find(const std::string& name) const {
    for (auto& go : objects_)
        if (go->activeInHierarchy() && !go->DestroyRequested() && go->name == name) return go.get();
    return nullptr;
}
GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto& go : objects_)
        if (go->activeInHierarchy() && !go->DestroyRequested() && go->tag == tag) return go.get();
    return nullptr;
}
std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (go->activeInHierarchy() && !go->DestroyRequested() && go->tag == tag) out.push_back(go.get());
    return out;
}

void World::Register(Behaviour* b) {
    if (b->order_ == 0) b->order_ = nextOrder_++;
}

void World::Unregister(Behaviour* b) {
    for (int ph = 0; ph < 3; ++ph) UnfilePhase(b, ph);
}

void World::CallableChanged(Behaviour* b) {
    for (int ph = 0; ph < 3; ++ph)
        if (b->callable_)
            FilePhase(b, ph);
        else
            UnfilePhase(b, ph);
}

void World::PausedChanged(Behaviour* b) {
    for (int ph = 0; ph < 3; ++ph)
        if (b->paused_ & (1 << ph))
            UnfilePhase(b, ph);
        else if (b->callable_)
            FilePhase(b, ph);
}

void World::FilePhase(Behaviour* b, int ph) {
    if (b->slots_[ph] >= 0 || ((b->skips_ | b->paused_) & (1 << ph))) return;
    STORMCAPE_ASSERT(b->order_ != 0, "a callable behaviour has been enabled before");
    auto& list = phases_[ph];
    size_t at = list.size();
    if (list.empty() || list.back().order < b->order_) {
        list.push_back({b->order_, b});
    } else {
        auto it = std::lower_bound(list.begin(), list.end(), b->order_,
                                   [](const PhaseEntry& e, uint64_t order) { return e.order < order; });
        at = static_cast<size_t>(it - list.begin());
        if (it->order == b->order_) {
            // Its own place, left when it stopped being callable and not compacted away since.
            STORMCAPE_ASSERT(!it->b, "a behaviour is filed once");
            it->b = b;
            --deadSlots_[ph];
        } else {
            list.insert(it, {b->order_, b});
            for (size_t i = at + 1; i < list.size(); ++i)
                if (list[i].b) list[i].b->slots_[ph] = static_cast<int>(i);
            // The entry being called moved one place on with everything after the new one.
            if (walkAt_[ph] != kNoWalk && at <= walkAt_[ph]) ++walkAt_[ph];
        }
    }
    b->slots_[ph] = static_cast<int>(at);
}

void World::UnfilePhase(Behaviour* b, int ph) {
    if (b->slots_[ph] < 0) return;
    PhaseEntry& e = phases_[ph][static_cast<size_t>(b->slots_[ph])];
    STORMCAPE_ASSERT(e.b == b, "a behaviour's step list slot holds it");
    e.b = nullptr;
    b->slots_[ph] = -1;
    ++deadSlots_[ph];
}

void World::CompactPhases() {
    for (int ph = 0; ph < 3; ++ph) {
        auto& list = phases_[ph];
        // Left places are kept a while: one enabled again soon takes its own back cheaply.
        if (deadSlots_[ph] == 0 || (deadSlots_[ph] <= 64 && deadSlots_[ph] * 4 <= list.size())) continue;
        std::erase_if(list, [](const PhaseEntry& e) { return !e.b; });
        for (size_t i = 0; i < list.size(); ++i) list[i].b->slots_[ph] = static_cast<int>(i);
        deadSlots_[ph] = 0;
    }
}

void World::RunStarts() {
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& life : queue) {
            auto* b = static_cast<Behaviour*>(life->object);
            if (b && b->live_ && !b->started_ && !b->DestroyRequested()) {
                b->started_ = true;
                b->RefreshCallable();
                b->Start();
            }
        }
    }
}

// Walks one step list; a behaviour enabled for the first time meanwhile waits for the next
// frame, and one that keeps the default step leaves the list.
template <int Phase, class Call>
inline void World::RunPhase(Call call) {
    auto& list = phases_[Phase];
    size_t& i = walkAt_[Phase];
    const uint64_t end = nextOrder_;  // later orders were first enabled during this walk
    // Each step visits every behaviour's record once, far apart in memory: with a crowd none of
    // them is still in the cache, so ask for the ones a few places ahead while this one runs.
    constexpr size_t kAhead = 8;
    // The list may grow during a call (a behaviour enabled again takes its place): read it afresh.
    for (i = 0; i < list.size(); ++i) {
        if (i + kAhead < list.size())
            if (const Behaviour* next = list[i + kAhead].b) __builtin_prefetch(next);
        const PhaseEntry e = list[i];
        if (e.order >= end) break;
        Behaviour* b = e.b;
        if (!b) continue;
        STORMCAPE_ASSERT(b->slots_[Phase] == static_cast<int>(i), "a step list entry is the behaviour filed in it");
        STORMCAPE_ASSERT(b->callable_ && b->live_ && !b->DestroyRequested() && b->gameObject() &&
                             !b->gameObject()->DestroyRequested(),
                         "a destroyed or inactive behaviour is not stepped");
        call(b);
        if (b->skips_ & (1 << Phase)) UnfilePhase(b, Phase);
    }
    i = kNoWalk;
}

void World::Frame(double realDelta) {
    Time::BeginFrame(realDelta);
    RunStarts();

    // Fixed steps as the accumulated game time allows.
    const double fixed = Time::fixedDeltaTime();
    accumulator_ += Time::deltaTime();
    int steps = 0;
    const int maxSteps = static_cast<int>(Time::kMaxFrameTime / fixed) + 1;
    while (accumulator_ + 1e-9 >= fixed && steps < maxSteps) {
        accumulator_ -= fixed;
        ++steps;
        Time::BeginFixed(fixedClock_);
        RunPhase<0>([](Behaviour* b) { b->FixedUpdate(); });
        EachSystem([&](WorldSystem* s) { s->FixedStep(static_cast<float>(fixed)); });
        fixedClock_ += fixed;
        Time::EndFixed();
        RunStarts();
    }
    if (steps == maxSteps) accumulator_ = std::min(accumulator_, fixed);
    Time::SetFixedStepFraction(static_cast<float>(accumulator_ / fixed));

    RunPhase<1>([](Behaviour* b) { b->Update(); });
    StepRoutines(false);
    RunInvokes();
    EachSystem([&](WorldSystem* s) { s->AfterRoutines(Time::deltaTime()); });
    RunPhase<2>([](Behaviour* b) { b->LateUpdate(); });
    EachSystem([&](WorldSystem* s) { s->Draw(); });
    StepRoutines(true);
    ProcessDestroys();
    auto actions = std::move(endActions_);
    endActions_.clear();
    for (auto& a : actions) a();
    EachSystem([&](WorldSystem* s) { s->EndOfFrame(); });

    CompactPhases();
    onFrameEnd.Invoke();
}

RoutineId World::StartRoutine(Behaviour* owner, Routine r) {
    if (!r.Valid()) return 0;
    RoutineId id = nextRoutine_++;
    size_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = routines_.size();
        routines_.emplace_back();
    }
    routines_[slot] = {id, owner, owner->Life(), r.Release()};
    ++liveRoutines_;
    // Routines run to their first wait at once, as a call would.
    StepSlot(slot, id, false);
    return id;
}

void World::FreeSlot(size_t slot) {
    RoutineEntry& e = routines_[slot];
    if (!e.h) return;
    e.h.destroy();
    e.h = {};
    e.life.reset();
    e.owner = nullptr;
    e.stop = false;
    freeSlots_.push_back(slot);
    --liveRoutines_;
}

void World::File(size_t slot) {
    RoutineEntry& e = routines_[slot];
    auto& p = e.h.promise();
    switch (p.wait) {
        case WaitKind::GameTime:
            gameClock_.push_back({p.until, slot, e.id});
            std::push_heap(gameClock_.begin(), gameClock_.end(), std::greater<>());
            break;
        case WaitKind::RealTime:
            realClock_.push_back({p.until, slot, e.id});
            std::push_heap(realClock_.begin(), realClock_.end(), std::greater<>());
            break;
        case WaitKind::EndOfFrame: endOfFrame_.emplace_back(slot, e.id); break;
        default: polled_.emplace_back(slot, e.id); break;
    }
}

void World::StepSlot(size_t slot, RoutineId id, bool endOfFrame) {
    if (slot >= routines_.size() || routines_[slot].id != id || !routines_[slot].h) return;  // gone
    if (!routines_[slot].life->object || routines_[slot].stop) {
        FreeSlot(slot);
        return;
    }
    STORMCAPE_ASSERT(routines_[slot].life->object == static_cast<const Object*>(routines_[slot].owner),
                     "a routine resumes only while its owner lives");
    Routine::Handle h = routines_[slot].h;
    RoutineId outer = runningRoutine_;
    runningRoutine_ = id;
    bool done = Routine::Step(h, endOfFrame);
    runningRoutine_ = outer;
    // The slot vector may have grown during the step; index afresh.
    if (done || routines_[slot].stop)
        FreeSlot(slot);
    else
        File(slot);
}

void World::StopRoutine(RoutineId id) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.id != id || !e.h) continue;
        if (id == runningRoutine_)
            e.stop = true;  // destroyed once it yields
        else
            FreeSlot(i);
    }
}

void World::StopRoutines(const Behaviour* owner) {
    if (liveRoutines_ == 0) return;
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (e.owner != owner || !e.h) continue;
        if (e.id == runningRoutine_)
            e.stop = true;
        else
            FreeSlot(i);
    }
}

size_t World::RoutineCount() const { return liveRoutines_; }

void World::StepRoutines(bool endOfFrame) {
    constexpr double kEps = 1e-7;
    // The due lists are swapped with kept buffers, so a steady frame reuses their storage.
    auto& due = dueScratch_;
    due.clear();
    if (endOfFrame) {
        std::swap(due, endOfFrame_);
        for (auto [slot, id] : due) StepSlot(slot, id, true);
        due.clear();
        return;
    }
    // Collect first: a routine that waits again lands back in the queues for a later pass.
    while (!gameClock_.empty() && gameClock_.front().until <= Time::time() + kEps) {
        std::pop_heap(gameClock_.begin(), gameClock_.end(), std::greater<>());
        due.emplace_back(gameClock_.back().slot, gameClock_.back().id);
        gameClock_.pop_back();
    }
    while (!realClock_.empty() && realClock_.front().until <= Time::unscaledTime() + kEps) {
        std::pop_heap(realClock_.begin(), realClock_.end(), std::greater<>());
        due.emplace_back(realClock_.back().slot, realClock_.back().id);
        realClock_.pop_back();
    }
    due.insert(due.end(), polled_.begin(), polled_.end());
    polled_.clear();
    for (auto [slot, id] : due) StepSlot(slot, id, false);
    due.clear();
    // Dead owners' routines still on the clocks are dropped when they come due; free them
    // sooner if many pile up.
    if (gameClock_.size() > 4 * liveRoutines_ + 64) {
        std::erase_if(gameClock_,
                      [this](const Timed& t) { return routines_[t.slot].id != t.id || !routines_[t.slot].h; });
        std::make_heap(gameClock_.begin(), gameClock_.end(), std::greater<>());
    }
}

void World::Invoke(Behaviour* owner, const std::string& name, std::function<void()> fn, float delay, float repeat) {
    invokes_.push_back({owner, owner->Life(), name, std::move(fn), Time::time() + std::max(0.0f, delay), repeat});
}

void World::CancelInvoke(const Behaviour* owner, const std::string* name) {
    for (auto& e : invokes_)
        if (e.owner == owner && (!name || e.name == *name)) e.cancelled = true;
}

bool World::IsInvoking(const Behaviour* owner, const std::string& name) const {
    for (auto& e : invokes_)
        if (!e.cancelled && e.owner == owner && e.name == name && e.life->object) return true;
    return false;
}

void World::RunInvokes() {
    constexpr double kEps = 1e-7;
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || !invokes_[i].life->object) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (Time::time() + kEps < invokes_[i].due) continue;
        // Held out of the list during the call (which may add invokes and move the vector), and
        // put back for the next repeat: moving a std::function does not allocate.
        auto fn = std::move(invokes_[i].fn);
        const bool repeats = invokes_[i].repeat > 0;
        if (repeats)
            invokes_[i].due += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        auto* owner = static_cast<const Behaviour*>(invokes_[i].life->object);
        if (owner && !owner->DestroyRequested()) fn();
        if (repeats) invokes_[i].fn = std::move(fn);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void World::ProcessDestroys() {
    // Destroy calls made by destroy hooks land in the next round of this same loop.
    for (int round = 0; round < 8 && !destroys_.empty(); ++round) {
        // Delayed destroys wait here for many frames; split the list only when one is due.
        const double now = Time::time() + 1e-7;
        if (std::none_of(destroys_.begin(), destroys_.end(), [now](const PendingDestroy& d) { return now >= d.due; }))
            break;
        std::vector<PendingDestroy> due, later;
        for (auto& d : destroys_) (now >= d.due ? due : later).push_back(d);
        destroys_ = std::move(later);
        if (due.empty()) break;
        for (auto& d : due) {
            Object* o = d.life->object;
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
    }
}

void World::DestroyComponentNow(Component* c) {
    if (dynamic_cast<Transform*>(c)) return;  // a transform goes with its object
    c->MarkDestroyRequested();
    if (auto* b = AsBehaviour(c)) {
        b->UpdateLiveState();
        StopRoutines(b);
        CancelInvoke(b, nullptr);
        Unregister(b);
    }
    if (c->awoken_) c->OnDestroy();
    if (GameObject* go = c->gameObject()) go->RemoveComponent(c);
}

void World::DestroyNow(GameObject* root) { DestroyNow(std::vector<GameObject*>{root}); }

void World::DestroyNow(const std::vector<GameObject*>& roots) {
    // Collect the subtrees first; hooks must not see a half-torn hierarchy.
    std::vector<GameObject*> all;
    for (GameObject* root : roots) {
        if (!root) continue;
        std::vector<Transform*> stack{root->transform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            all.push_back(t->gameObject());
            auto& kids = t->children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
        }
    }
    std::vector<std::shared_ptr<ObjectLife>> lives;
    for (GameObject* go : all) {
        go->MarkDestroyRequested();
        lives.push_back(go->Life());
    }
    auto alive = [](const std::shared_ptr<ObjectLife>& l) { return static_cast<GameObject*>(l->object); };
    // Disable notices (deactivation walks the subtree), then destroy notices, then free.
    for (GameObject* root : roots)
        if (root) root->RefreshActive();
    for (auto& l : lives) {
        GameObject* go = alive(l);
        if (!go) continue;
        for (auto& c : go->components()) {
            c->MarkDestroyRequested();
            if (auto* b = AsBehaviour(c.get())) {
                b->UpdateLiveState();
                StopRoutines(b);
                CancelInvoke(b, nullptr);
                Unregister(b);
            }
        }
        EachSystem([&](WorldSystem* s) { s->OnObjectDestroyed(*go); });
    }
    for (auto& l : lives) {
        GameObject* go = alive(l);
        if (!go) continue;
        std::vector<Component*> comps;
        for (auto& c : go->components()) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->awoken_) c->OnDestroy();
    }
    for (GameObject* root : roots)
        if (root && root->transform()->parent()) root->transform()->SetParent(nullptr, true);
    std::unordered_set<GameObject*> doomed;
    for (auto& l : lives)
        if (GameObject* go = alive(l)) doomed.insert(go);
    // Detach first so destructors never touch freed neighbours.
    for (GameObject* go : doomed) {
        Transform* t = go->transform();
        if (t->parent() && !doomed.count(t->parent()->gameObject())) t->SetParent(nullptr, true);
    }
    std::vector<std::unique_ptr<GameObject>> freed;
    for (auto& p : objects_)
        if (doomed.count(p.get())) freed.push_back(std::move(p));
    std::erase(objects_, nullptr);
    freed.clear();
}

void World::Quit(int code) {
    quit_ = true;
    if (code != 0) exitCode_ = code;
}

void Destroy(Object* o, float delay) {
    if (World* w = World::Current()) w->Destroy(o, delay);
}
void DontDestroyOnLoad(GameObject* go) {
    if (World* w = World::Current()) w->DontDestroyOnLoad(go);
}

}  // namespace eng
