// World poses are kept between reads; every way a transform or one of its parents can change
// must show in the next read, and in the change count that physics and drawing follow.
#include "TestSupport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Holds a chain, root above mid above leaf, and a separate root called other. Its members are
// public because the cases reach them through a TransformCacheTest reference: a test is a class
// derived from this one, and C++ would not let it use protected members through a reference to the
// base.
class TransformCacheTest : public testsupport::WorldTest {
public:
    // The tests also call this themselves, once for each case, so it must build the whole scene
    // anew and put back all the starting values.
    void SetUp() override {
        WorldTest::SetUp();
        root = world->CreateGameObject("root")->transform();
        mid = world->CreateGameObject("mid", root)->transform();
        leaf = world->CreateGameObject("leaf", mid)->transform();
        other = world->CreateGameObject("other")->transform();
        root->SetPosition({1, 2, 3});
        root->SetEulerAngles({0, 90, 0});
        mid->SetLocalPosition({0, 0, 2});
        // Uneven scales and turned parents are used so that a parent's scale or rotation left out
        // of a cached pose changes the result.
        mid->SetLocalScale({2, 1, 1});
        leaf->SetLocalPosition({1, 0, 0});
        leaf->SetLocalEulerAngles({30, 0, 0});
        other->SetPosition({-4, 0, 0});
        other->SetLocalScale({1, 3, 1});
    }

    // The pose computed from the local values up the chain, never cached.
    struct Pose {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        glm::mat4 matrix;
    };
    // Starts with the transform's own local values and applies one parent after another, nearest
    // first. It reads only local values and parent links, so an outdated cached world pose cannot
    // slip into the expected one.
    static Pose Fresh(const Transform* t) {
        Pose p{t->localPosition(), t->localRotation(), t->localScale(), glm::mat4(1)};
        glm::mat4 m = glm::mat4_cast(t->localRotation());
        // Scaling the three columns of the rotation matrix and putting the position in the fourth
        // gives translation times rotation times scale: a point is scaled first, then turned, then
        // moved.
        m[0] *= t->localScale().x;
        m[1] *= t->localScale().y;
        m[2] *= t->localScale().z;
        m[3] = glm::vec4(t->localPosition(), 1);
        p.matrix = m;
        for (const Transform* a = t->parent(); a; a = a->parent()) {
            // The parent's scale comes first, then its turn, then its position. For the leaf at
            // (1, 0, 0) under mid, with scale (2, 1, 1), no turn and position (0, 0, 2), this
            // gives (2, 0, 2); the next round takes that through root.
            p.position = a->localPosition() + a->localRotation() * (a->localScale() * p.position);
            p.rotation = a->localRotation() * p.rotation;
            // Scales are multiplied axis by axis with no regard to rotation, so this is not always
            // the scale found in the matrix.
            p.scale = a->localScale() * p.scale;
            glm::mat4 am = glm::mat4_cast(a->localRotation());
            am[0] *= a->localScale().x;
            am[1] *= a->localScale().y;
            am[2] *= a->localScale().z;
            am[3] = glm::vec4(a->localPosition(), 1);
            // Kept as a product of its own: an uneven scale above a turned child skews the axes,
            // and such a matrix cannot be rebuilt from the position, rotation and scale.
            p.matrix = am * p.matrix;
        }
        return p;
    }
    static void ExpectCurrent(const Transform* t, const std::string& what) {
        const Pose p = Fresh(t);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t->position()[i], p.position[i], 1e-4f) << what << " position " << i;
            EXPECT_NEAR(t->lossyScale()[i], p.scale[i], 1e-5f) << what << " scale " << i;
        }
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
        // the absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(t->rotation(), p.rotation)), 1.0f, 1e-5f) << what << " rotation";
        // glm matrices are indexed by column first, then by row.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(t->localToWorldMatrix()[c][r], p.matrix[c][r], 1e-4f) << what << " matrix";
    }

    void EndFrame() { world->Frame(0.02); }  // destroyed objects go

    // Borrowed from the world and set again by SetUp. spare belongs to the second test alone,
    // which fills it for each case.
    Transform *root, *mid, *leaf, *other, *spare = nullptr;
};

TEST_F(TransformCacheTest, EveryChangeToATransformOrAParentShowsInTheNextReadAndTheChangeCount) {
    struct Change {
        const char* what;
        std::function<void(TransformCacheTest&)> apply;
    };
    const std::vector<Change> changes = {
        {"root moves",
         [](auto& f) {
             f.root->SetPosition({5, 0, -1});
         }},
        {"root turns",
         [](auto& f) {
             f.root->Rotate({0, 45, 10});
         }},
        {"root scales",
         [](auto& f) {
             f.root->SetLocalScale({1, 2, 0.5f});
         }},
        {"mid moves in world space",
         [](auto& f) {
             // A world position under a turned root: the call has to convert it to a local one,
             // from which Fresh then works.
             f.mid->SetPosition({0, 7, 0});
         }},
        {"mid turns around a point",
         [](auto& f) {
             f.mid->RotateAround({0, 0, 0}, {0, 1, 0}, 30);
         }},
        {"leaf looks at a point",
         [](auto& f) {
             f.leaf->LookAt({10, 10, 10});
         }},
        {"leaf translates",
         [](auto& f) {
             f.leaf->Translate({0, 1, 0});
         }},
        {"mid moves under other, keeping its world pose", [](auto& f) { f.mid->SetParent(f.other, true); }},
        {"mid moves under other, keeping its local values", [](auto& f) { f.mid->SetParent(f.other, false); }},
        {"mid becomes a root", [](auto& f) { f.mid->SetParent(nullptr, false); }},
        {"root and leaf both change",
         [](auto& f) {
             f.root->SetEulerAngles({0, 10, 0});
             f.leaf->SetLocalScale({3, 3, 3});
         }},
    };
    for (const Change& c : changes) {
        // Each case begins from the same scene, so the changes do not add up from one case to the
        // next.
        SetUp();
        SCOPED_TRACE(c.what);
        // Read everything first, so every cache is full when the change comes.
        for (Transform* t : {root, mid, leaf, other}) ExpectCurrent(t, "before");
        // Noted after the reads above, so that only the change itself can raise the count.
        const uint64_t leafChanges = leaf->changeCount();
        const uint64_t otherChanges = other->changeCount();
        c.apply(*this);
        EXPECT_GT(leaf->changeCount(), leafChanges) << "the leaf is below every change";
        const uint64_t afterChange = leaf->changeCount();
        // The expected pose is worked out from the local values as they are after the change, so a
        // case needs no numbers of its own.
        for (Transform* t : {root, mid, leaf, other}) ExpectCurrent(t, t->gameObject()->name);
        EXPECT_EQ(leaf->changeCount(), afterChange) << "reading is no change";
        // Two cases hang mid under other. Gaining a child does not alter other's own pose, so its
        // count must stand still.
        EXPECT_EQ(other->changeCount(), otherChanges) << "other has no part in any change but a new child";
        TearDown();
    }
    // The loop ended with a TearDown and the test framework will call another, so the fixture is
    // set up once more for it.
    SetUp();
}

// A reader follows some transforms deep in a tree (as physics follows a body's parts): a change
// anywhere above one must list it once, wherever the tree has been rearranged to, and a change
// elsewhere must not.
TEST_F(TransformCacheTest, AChangeAboveAFollowedTransformListsItOnceWhereverItHangs) {
    // arrange prepares the tree and its entries are thrown away; only what change causes is
    // compared with listed.
    struct Case {
        const char* what;
        std::function<void(TransformCacheTest&)> arrange;  // before the lists are cleared
        std::function<void(TransformCacheTest&)> change;
        std::vector<const char*> listed;  // by name, in any order
    };
    const std::vector<Case> cases = {
        {"the root moves: the followed leaf below it, not the unfollowed branch",
         [](auto&) {},
         [](auto& f) {
             // The followed leaf is two levels below, with mid between them, so the news has to
             // travel down through an unfollowed transform.
             f.root->SetPosition({0, 1, 0});
         },
         {"leaf"}},
        {"the root moves twice: listed once",
         [](auto&) {},
         [](auto& f) {
             f.root->SetPosition({0, 1, 0});
             f.root->Rotate({0, 10, 0});
         },
         {"leaf"}},
        {"a branch with nothing followed moves",
         [](auto&) {},
         [](auto& f) {
             // spare hangs beside mid under root, so the followed leaf is not below it.
             f.spare->SetPosition({3, 0, 0});
         },
         {}},
        {"the followed leaf was moved under other: other's change lists it",
         [](auto& f) { f.leaf->SetParent(f.other, true); },
         [](auto& f) {
             f.other->SetPosition({0, 0, 9});
         },
         {"leaf"}},
        {"the followed leaf was moved under other: the old root's change does not",
         [](auto& f) { f.leaf->SetParent(f.other, true); },
         [](auto& f) {
             f.root->SetPosition({0, 0, 9});
         },
         {}},
        {"the followed leaf's object is gone: the root's change lists nothing",
         [](auto& f) {
             Destroy(f.leaf->gameObject());
             // Destroy only marks the object; the frame's end frees it, so that the root moves
             // with the leaf really gone.
             f.EndFrame();
         },
         [](auto& f) {
             f.root->SetPosition({0, 0, 9});
         },
         {}},
        {"the leaf is followed no more",
         [](auto& f) { f.leaf->FollowMoves(nullptr, 0); },
         [](auto& f) {
             f.root->SetPosition({0, 0, 9});
         },
         {}},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        // A second branch under root with a child of its own and nothing followed in it; it must
        // not appear when root moves.
        spare = world->CreateGameObject("spare", root)->transform();
        world->CreateGameObject("spare child", spare);
        auto moves = std::make_shared<TransformMoves>();
        // The leaf is the one transform followed here. The tag 7 is handed over with the list and
        // read back below through moveTag.
        leaf->FollowMoves(moves, 7);
        c.arrange(*this);
        // arrange may itself have listed the leaf, for example by moving it under other. Those
        // entries are taken and the list emptied before the change. An entry can be null, so each
        // is checked.
        for (Transform* t : moves->moved)
            if (t) t->TakeMoved();
        moves->moved.clear();
        c.change(*this);
        // Names are kept in a vector and not a set, so a transform listed twice gives "leaf" twice
        // and fails the comparison.
        std::vector<std::string> names;
        for (Transform* t : moves->moved)
            if (t) names.push_back(t->gameObject()->name);
        // Turned into strings because sorting and comparing the bare pointers would go by address
        // and not by text.
        std::vector<std::string> want(c.listed.begin(), c.listed.end());
        std::sort(names.begin(), names.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names, want);
        // In one case the leaf has been freed and its pointer must not be used; nothing is listed
        // then, which keeps these checks from running.
        if (!names.empty()) {
            EXPECT_EQ(leaf->moveTag(), 7u);
            ExpectCurrent(leaf, "the listed leaf");
        }
        TearDown();
    }
    // As in the test above, this gives the framework's closing TearDown a fixture to take down.
    SetUp();
}

}  // namespace
