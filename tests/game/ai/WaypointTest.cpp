// Patrol points and the shuffle bag: visitor accounting, valid point lists, the bag's runs and
// refills (and a bag whose size shrinks), and the point types as a scene file writes them.
#include "PatrolTestSupport.h"
#include "game/ai/vRandomBag.h"
#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <set>

using namespace eng;
using namespace Kestrova;

namespace {

// Checks the parts a patrol is built from, starting with the bag that picks indices and moving up
// to whole scenes. The bag tests drive vRandomBag directly and read its order, position and last
// pick. The point tests register visitors with Enter and Exit, then ask the area for its lists,
// where invalid points and dead entries are skipped. The last test builds the same types from
// JSON, hands the objects to the world and wakes them, so the references between area, waypoints,
// sub points and enemy are checked as loaded.
class WaypointTest : public aitest::PatrolTest {};

TEST_F(WaypointTest, EachRunOfTheBagHoldsEveryIndexOnceAndARefillRarelyStartsWithTheLastPick) {
    for (int n : {2, 3, 5}) {
        SCOPED_TRACE(n);
        vRandomBag bag;
        int runs = 0, repeats = 0;
        // Exactly n draws per pass keep each pass lined up with one run of the bag, so the set
        // below must end up with n entries; a repeat within a run would leave it short.
        for (int run = 0; run < 2000; ++run) {
            std::set<int> seen;
            // Read before the first draw of the run, because Next replaces it.
            const int previous = bag.last;
            for (int i = 0; i < n; ++i) {
                const int v = bag.Next(n);
                ASSERT_GE(v, 0);
                ASSERT_LT(v, n);
                // Run 0 has no earlier pick to compare with, so it is left out of the count.
                if (i == 0 && run > 0) {
                    ++runs;
                    repeats += v == previous;
                }
                seen.insert(v);
            }
            EXPECT_EQ(static_cast<int>(seen.size()), n) << "run " << run;
        }
        // Ten shuffles that all start with the last pick: 1 in 1024 for two values, and rarer
        // with more. A single shuffle would repeat half the time for two values.
        EXPECT_LE(repeats, runs / 100);
    }
}

TEST_F(WaypointTest, NextOfFewerThanTwoIsZeroAndLeavesTheBagAlone) {
    for (int n : {1, 0, -3}) {
        SCOPED_TRACE(n);
        vRandomBag bag;
        // One draw puts the bag in the middle of a run, so a call that refilled, advanced or reset
        // it would be visible in the fields compared below.
        bag.Next(3);
        const std::vector<int32_t> order = bag.order;
        const int32_t position = bag.position, last = bag.last;
        EXPECT_EQ(bag.Next(n), 0);
        EXPECT_EQ(bag.order, order);
        EXPECT_EQ(bag.position, position);
        EXPECT_EQ(bag.last, last);
    }
}

TEST_F(WaypointTest, ABagThatShrinksUnderItsPositionStartsAFreshRunInsteadOfReadingPastTheEnd) {
    vRandomBag bag;
    // Three draws from a list of four leave one entry unread, with the position at 3.
    for (int i = 0; i < 3; ++i) bag.Next(4);
    ASSERT_EQ(bag.position, 3);
    const int v = bag.Next(2);  // the old position would read entry 3 of a list of 2
    EXPECT_TRUE(v == 0 || v == 1);
    // The refill starts at 0 and the draw just made moves it to 1.
    EXPECT_EQ(bag.position, 1) << "a fresh run of two";
    EXPECT_EQ(bag.order.size(), 2u);

    // Waypoints switched on and off under a patrolling enemy: any sequence of sizes stays in range.
    Random::Seed(77);
    for (int i = 0; i < 5000; ++i) {
        const int n = Random::Range(1, 7);
        const int got = bag.Next(n);
        ASSERT_GE(got, 0);
        ASSERT_LT(got, n);
        if (n < 2) continue;  // left alone: its position belongs to the last real run
        ASSERT_GE(bag.position, 0);
        // Strictly below n, even after the last entry of a run has been drawn: two draws from a
        // bag of two may not leave the position at 2.
        ASSERT_LT(bag.position, n);
    }
}

TEST_F(WaypointTest, APointTakesVisitorsUpToItsLimitAndAlwaysTheOnesItHolds) {
    struct Case {
        const char* name;
        bool valid;
        int maxVisitors, others;  // visitors registered besides the one asking
        bool listed;              // the one asking is registered already
        bool canEnter;
    };
    // The last column follows one rule: the visitor is listed already, or the point is valid and
    // its visitor count differs from the limit. With limit 0 and nobody there, 0 equals 0 and
    // entry is refused; with limit 1 and two visitors, 2 differs from 1 and entry is granted.
    const Case cases[] = {
        {"empty point", true, 1, 0, false, true},
        {"full point", true, 1, 1, false, false},
        {"one place left", true, 2, 1, false, true},
        {"already listed at a full point", true, 1, 0, true, true},
        {"invalid point", false, 1, 0, false, false},
        {"invalid point, already listed", false, 1, 0, true, true},
        {"over-full point: the count differs from the limit", true, 1, 2, false, true},
        {"limit 0", true, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* p = Point("P", {0, 0, 0}, 0, c.maxVisitors);
        p->isValid = c.valid;
        // Enter checks neither the limit nor isValid; callers ask CanEnter first. That is what
        // lets this loop overfill a point and the line below list a visitor at an invalid one.
        for (int i = 0; i < c.others; ++i) p->Enter(world->CreateGameObject("Other")->transform());
        Transform* me = world->CreateGameObject("Me")->transform();
        if (c.listed) p->Enter(me);
        EXPECT_EQ(p->IsOnWay(me), c.listed);
        EXPECT_EQ(p->CanEnter(me), c.canEnter);
    }
    auto* p = Point("P", {0, 0, 0}, 0, 3);
    Transform* me = world->CreateGameObject("Me")->transform();
    p->Enter(me);
    p->Enter(me);
    EXPECT_EQ(p->visitors.size(), 1u) << "entering twice lists once";
    // Leaving without having entered must not remove somebody else's entry.
    p->Exit(world->CreateGameObject("Stranger")->transform());
    EXPECT_EQ(p->visitors.size(), 1u);
    p->Exit(me);
    EXPECT_TRUE(p->visitors.empty());
}

TEST_F(WaypointTest, TheAreaListsItsValidPointsAndAWaypointItsSubPointPositions) {
    auto* w0 = Point<vWaypoint>("W0", {0, 0, 1});
    auto* w1 = Point<vWaypoint>("W1", {0, 0, 2});
    auto* w2 = Point<vWaypoint>("W2", {0, 0, 3});
    w1->isValid = false;
    auto* s0 = Point("S0", {1, 0, 0});
    auto* s1 = Point("S1", {2, 0, 0});
    auto* s2 = Point("S2", {3, 0, 0});
    s1->isValid = false;
    // The invalid point sits in the middle, so counting all entries and counting valid ones give
    // different answers for index 2.
    w0->subPoints = {Ref<vPoint>(s0), Ref<vPoint>(s1), Ref<vPoint>(s2)};
    vWaypointArea* area = Area({w0, w1, w2});
    area->waypoints.emplace_back();  // an entry whose object is gone

    EXPECT_EQ(area->GetValidPoints(), (std::vector<vWaypoint*>{w0, w2}));
    EXPECT_EQ(area->GetValidSubPoints(w0), (std::vector<vPoint*>{s0, s2}));
    EXPECT_TRUE(area->GetValidSubPoints(nullptr).empty());
    EXPECT_EQ(area->GetWayPoint(1), w2) << "counts valid waypoints only";
    EXPECT_EQ(area->GetWayPoint(2), nullptr);
    EXPECT_EQ(area->GetWayPoint(-1), nullptr);

    // Unlike GetWayPoint, the index counts every entry, valid or not: 2 is s2 although s1 is
    // invalid. Among valid points alone, 2 would be out of range and give the waypoint's own
    // position.
    EXPECT_EQ(w0->GetSubPoint(2), Vec3(3, 0, 0));
    EXPECT_EQ(w0->GetSubPoint(3), w0->position()) << "no such sub point: the waypoint's own position";
    // w1 has no sub points to pick from, so it falls back to itself.
    EXPECT_EQ(w1->GetRandomSubPoint(), w1->position());
    // A fresh generator with the same seed at every call, never the last entry.
    const Vec3 pick = w0->GetRandomSubPoint();
    EXPECT_NE(pick, s2->position());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w0->GetRandomSubPoint(), pick);
    EXPECT_NE(area->GetRandomWayPoint(), nullptr);

    w2->SetPosition({5, 0, 5});
    EXPECT_EQ(w2->transform()->position(), Vec3(5, 0, 5)) << "setting the position moves the object";
}

TEST_F(WaypointTest, AScenePlacesAnAreaItsWaypointsAndSubPointsAndTheEnemyThatPatrolsIt) {
    // The area names w0 and w1, and w0 names s0, before those objects appear in the list, so
    // references cannot depend on the order of the entries.
    const Json objects = Json::parse(R"([
      {"id": "area", "name": "Area", "components": [{"type": "vWaypointArea",
        "fields": {"waypoints": [{"ref": "w0"}, {"ref": "w1"}], "randomWayPoint": true}}]},
      {"id": "w0", "name": "W0", "parent": "area", "position": [0, 0, 4], "components": [{"type": "vWaypoint",
        "fields": {"timeToStay": 2, "maxVisitors": 2, "areaRadius": 1.5, "randomPatrolPoint": true,
                   "subPoints": [{"ref": "s0"}]}}]},
      {"id": "w1", "name": "W1", "parent": "area", "position": [0, 0, -4], "components": [{"type": "vWaypoint",
        "fields": {"isValid": false}}]},
      {"id": "s0", "name": "S0", "parent": "w0", "position": [2, 0, 0], "components": [{"type": "vPoint",
        "fields": {"timeToStay": 0.5}}]},
      {"id": "enemy", "name": "Enemy", "components": [{"type": "v_AIController",
        "fields": {"pathArea": {"ref": "area"}, "randomWaypoints": true}}]}
    ])");
    ObjectTree tree;
    std::vector<std::string> errors;
    ASSERT_TRUE(BuildObjects(objects, "patrol.json", tree, errors)) << (errors.empty() ? "" : errors.front());
    std::vector<GameObject*> roots = tree.roots;
    // Ownership passes to the world here, while the raw root pointers copied above go on pointing
    // at the same objects. Everything is adopted before anything is woken, so a component that
    // looks for another object as it wakes can find it.
    for (auto& o : tree.objects) world->Adopt(std::move(o));
    for (GameObject* r : roots) world->Wake(r);

    auto* area = world->Find("Area")->GetComponent<vWaypointArea>();
    auto* w0 = world->Find("W0")->GetComponent<vWaypoint>();
    auto* s0 = world->Find("S0")->GetComponent<vPoint>();
    auto* enemy = world->Find("Enemy")->GetComponent<v_AIController>();
    ASSERT_TRUE(area && w0 && s0 && enemy);
    EXPECT_EQ(enemy->pathArea.Get(), area);
    EXPECT_TRUE(enemy->randomWaypoints);
    EXPECT_TRUE(area->randomWayPoint);
    ASSERT_EQ(area->waypoints.size(), 2u);
    EXPECT_EQ(area->waypoints[0].Get(), w0);
    // Loading keeps an invalid waypoint in the list; it is left out when valid points are asked
    // for, so it can be switched on later.
    EXPECT_FALSE(area->waypoints[1]->isValid);
    EXPECT_EQ(w0->timeToStay, 2);
    EXPECT_EQ(w0->maxVisitors, 2);
    EXPECT_EQ(w0->areaRadius, 1.5f);
    EXPECT_TRUE(w0->randomPatrolPoint);
    ASSERT_EQ(w0->subPoints.size(), 1u);
    EXPECT_EQ(w0->subPoints[0].Get(), s0);
    EXPECT_EQ(s0->timeToStay, 0.5f);
    // Positions in the file are relative to the parent: (2, 0, 0) under w0 at (0, 0, 4), itself
    // under an area at the origin, gives (2, 0, 4).
    EXPECT_EQ(s0->position(), Vec3(2, 0, 4));
}

}  // namespace
