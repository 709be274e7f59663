#include "platform/core/World.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <unordered_set>

namespace eng {

namespace {
World* g_current = nullptr;
}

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
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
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
    return raw;
}

void World::Wake(GameObject* root) { root->RefreshActive(); }

void World::AddSystem(std::type_index ti, std::unique_ptr<WorldSystem> s) {
    systems_.emplace_back(ti, std::move(s));
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a.second->Order() < b.second->Order(); });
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
                for (Transform* c : t->children()) stack.push_back(c);
            }
        } else if (!dynamic_cast<Transform*>(o)) {
            o->MarkDestroyRequested();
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
    if (b->slot_ >= 0) return;
    b->slot_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
}
void World::Unregister(Behaviour* b) {
    if (b->slot_ < 0) return;
    behaviours_[static_cast<size_t>(b->slot_)] = nullptr;
    b->slot_ = -1;
    ++deadBehaviours_;
}

void World::RunStarts() {
    while (!startQueue_.empty()) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& life : queue) {
            auto* b = static_cast<Behaviour*>(life->object);
            if (b && b->live_ && !b->started_ && !b->DestroyRequested()) {
                b->started_ = true;
                b->Start();
            }
        }
    }
}

namespace {
inline bool Callable(const Behaviour* b) {
    return b && b->isActiveAndEnabled() && b->started() && !b->DestroyRequested() &&
           !b->gameObject()->DestroyRequested();
}
}  // namespace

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
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (Callable(b)) b->FixedUpdate();
        }
        for (auto& [ti, s] : systems_) s->FixedStep(static_cast<float>(fixed));
        fixedClock_ += fixed;
        Time::EndFixed();
        RunStarts();
    }
    if (steps == maxSteps) accumulator_ = std::min(accumulator_, fixed);

    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (Callable(b)) b->Update();
    }
    StepRoutines(false);
    RunInvokes();
    for (auto& [ti, s] : systems_) s->AfterRoutines(Time::deltaTime());
    n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (Callable(b)) b->LateUpdate();
    }
    for (auto& [ti, s] : systems_) s->Draw();
    StepRoutines(true);
    ProcessDestroys();
    auto actions = std::move(endActions_);
    endActions_.clear();
    for (auto& a : actions) a();
    for (auto& [ti, s] : systems_) s->EndOfFrame();

    if (deadBehaviours_ > 64 && deadBehaviours_ * 4 > behaviours_.size()) {
        std::erase(behaviours_, nullptr);
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = static_cast<int>(i);
        deadBehaviours_ = 0;
    }
    onFrameEnd.Invoke();
}

RoutineId World::StartRoutine(Behaviour* owner, Routine r) {
    if (!r.Valid()) return 0;
    RoutineId id = nextRoutine_++;
    Routine::Handle h = r.Release();
    routines_.push_back({id, owner, owner->Life(), h});
    // Routines run to their first wait at once, as a call would.
    RoutineId outer = runningRoutine_;
    runningRoutine_ = id;
    bool done = Routine::Step(h, false);
    runningRoutine_ = outer;
    // The vector may have grown during the step; find the entry again.
    for (auto& e : routines_)
        if (e.id == id) {
            if (done || e.stop) {
                e.h.destroy();
                e.h = {};
            }
            break;
        }
    return id;
}

void World::StopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id && e.h) {
            if (id == runningRoutine_) {
                e.stop = true;  // destroyed once it yields
            } else {
                e.h.destroy();
                e.h = {};
            }
        }
}

void World::StopRoutines(const Behaviour* owner) {
    for (auto& e : routines_)
        if (e.owner == owner && e.h) {
            if (e.id == runningRoutine_) {
                e.stop = true;
            } else {
                e.h.destroy();
                e.h = {};
            }
        }
}

size_t World::RoutineCount() const {
    size_t n = 0;
    for (auto& e : routines_) n += e.h ? 1 : 0;
    return n;
}

void World::StepRoutines(bool endOfFrame) {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!routines_[i].h) continue;
        if (!routines_[i].life->object) {
            routines_[i].h.destroy();
            routines_[i].h = {};
            continue;
        }
        RoutineId id = routines_[i].id;
        Routine::Handle h = routines_[i].h;
        runningRoutine_ = id;
        bool done = Routine::Step(h, endOfFrame);
        runningRoutine_ = 0;
        // Index i is stable (entries are only appended), but re-read after the step.
        auto& e = routines_[i];
        if (done || e.stop) {
            if (e.h) e.h.destroy();
            e.h = {};
        }
    }
    CompactRoutines();
}

void World::CompactRoutines() {
    size_t dead = 0;
    for (auto& e : routines_) dead += e.h ? 0 : 1;
    if (dead > 32 && dead * 2 > routines_.size()) std::erase_if(routines_, [](const RoutineEntry& e) { return !e.h; });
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
        auto fn = invokes_[i].fn;  // the call may add invokes and move the vector
        if (invokes_[i].repeat > 0)
            invokes_[i].due += invokes_[i].repeat;
        else
            invokes_[i].cancelled = true;
        auto* owner = static_cast<const Behaviour*>(invokes_[i].life->object);
        if (owner && !owner->DestroyRequested()) fn();
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void World::ProcessDestroys() {
    // Destroy calls made by destroy hooks land in the next round of this same loop.
    for (int round = 0; round < 8 && !destroys_.empty(); ++round) {
        std::vector<PendingDestroy> due, later;
        for (auto& d : destroys_) (Time::time() + 1e-7 >= d.due ? due : later).push_back(d);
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
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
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
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                b->UpdateLiveState();
                StopRoutines(b);
                CancelInvoke(b, nullptr);
                Unregister(b);
            }
        }
        for (auto& [ti, s] : systems_) s->OnObjectDestroyed(*go);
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
