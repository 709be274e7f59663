// GetComponent through the per-type tables: exact types, base classes, interfaces that sit at
// an offset inside the object, components made by AddComponent, by the registry or handed in
// whole, and many types asked about in mixed order, each answer the one dynamic_cast gives.
#include "TestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

using namespace eng;

namespace {

struct Hurtable {  // an interface no component type derives from first
    virtual ~Hurtable() = default;
    virtual int Hurt() = 0;
};
struct Noisy {
    virtual ~Noisy() = default;
    double loudness = 3;
};
class Walker : public Behaviour {};
class Runner : public Walker {};
// Interfaces after the component base: their parts sit at an offset from the Component part.
class Brute final : public Runner, public Noisy, public Hurtable {
public:
    int Hurt() override { return 7; }
};
class Crate final : public Component, public Hurtable {
public:
    int Hurt() override { return 1; }
};
class Lamp final : public Component {};

class ComponentLookupTest : public testsupport::WorldTest {};

// Every lookup on `go` gives exactly what a dynamic_cast over its components gives.
template <class T>
void ExpectSameAsDynamicCast(const GameObject* go, const char* what) {
    T* expected = nullptr;
    std::vector<T*> all;
    for (auto& c : go->components())
        if (T* t = dynamic_cast<T*>(c.get())) {
            if (!expected) expected = t;
            all.push_back(t);
        }
    EXPECT_EQ(go->GetComponent<T>(), expected) << what;
    EXPECT_EQ(go->GetComponents<T>(), all) << what;
}

template <class... T>
void ExpectAll(const GameObject* go) {
    (ExpectSameAsDynamicCast<T>(go, typeid(T).name()), ...);
}

TEST_F(ComponentLookupTest, LookupsMatchDynamicCastForBasesInterfacesAndStrangersAskedTwice) {
    GameObject* a = world->CreateGameObject("a");
    a->AddComponent<Lamp>();
    Brute* brute = a->AddComponent<Brute>();
    a->AddComponent<Crate>();
    a->AddComponent<Runner>();
    GameObject* b = world->CreateGameObject("b");
    b->AddComponent<Crate>();
    // Twice each: the first answer fills the tables, the second reads them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ExpectAll<Component, Behaviour, Transform, Walker, Runner, Brute, Crate, Lamp, Hurtable, Noisy, Rigidbody>(a);
        ExpectAll<Component, Behaviour, Transform, Walker, Runner, Brute, Crate, Lamp, Hurtable, Noisy, Rigidbody>(b);
    }
    // The interface pointers point at the interface part, not at the component.
    ASSERT_EQ(a->GetComponent<Hurtable>(), static_cast<Hurtable*>(brute));
    EXPECT_EQ(a->GetComponent<Hurtable>()->Hurt(), 7);
    EXPECT_EQ(a->GetComponent<Noisy>()->loudness, 3);
    EXPECT_EQ(b->GetComponent<Hurtable>()->Hurt(), 1);
    EXPECT_EQ(a->GetComponents<Walker>().size(), 2u);
}

TEST_F(ComponentLookupTest, ComponentsFromTheRegistryAndHandedInWholeAreFoundLikeAddedOnes) {
    GameObject* go = world->CreateGameObject("body");
    const TypeInfo* body = Registry::Get().Find("Rigidbody");
    const TypeInfo* box = Registry::Get().Find("BoxCollider");
    ASSERT_TRUE(body && body->create && box && box->create);
    Component* made = go->Attach(body->create());
    Component* collider = go->Attach(box->create());
    Component* whole = go->Attach(std::make_unique<Runner>());  // no AddComponent: its type is learned
    EXPECT_EQ(go->GetComponent<Rigidbody>(), made);
    EXPECT_EQ(go->GetComponent<BoxCollider>(), collider);
    EXPECT_EQ(go->GetComponent<Collider>(), collider) << "a registered type's C++ base";
    EXPECT_EQ(go->GetComponent<Walker>(), whole);
    EXPECT_EQ(&made->Type(), &ComponentType::Of<Rigidbody>());
    EXPECT_EQ(&whole->Type(), &ComponentType::Of<Runner>());
    EXPECT_EQ(&go->AddComponent<Runner>()->Type(), &ComponentType::Of<Runner>()) << "one table per type";
}

TEST_F(ComponentLookupTest, AComponentMarkedForDestructionIsNoLongerFound) {
    GameObject* go = world->CreateGameObject("a");
    Runner* first = go->AddComponent<Runner>();
    Runner* second = go->AddComponent<Runner>();
    ASSERT_EQ(go->GetComponent<Walker>(), first);
    Destroy(first);
    EXPECT_EQ(go->GetComponent<Walker>(), second);
    EXPECT_EQ(go->GetComponents<Runner>(), std::vector<Runner*>{second});
}

}  // namespace
