"""The play scene's mission props, level by level: keys and prison doors on the levels whose win
waits for the key. Called from mainscene.py once a level is laid out and narrated; adds objects
under the level's root only.

Each prop gets a spot in the arena's far half, clear of the boxes, the enemies and the props
placed before it, so the hero has to fight through to reach it.
"""
import math
import random

from menus import button, call, image, rect

KEY_PROPS = {1: "key", 4: "door", 9: "key", 10: "door2", 15: "key", 17: "door"}
# The statements of levels whose objective is a prison door rather than a key.
STATEMENTS = {
    4: "The Vipers locked a witness in their cell. Beat all {n} and break the door open: he is the key.",
    10: "Prison break! {n} convicts are loose and two guards are locked in. Beat them all and open "
        "the cell: the guards hold the key.",
    17: "The crime lord's right hand locked up his own driver. Beat all {n} and free him: he has the key.",
}


def r2(v):
    return round(v, 2)


def yaw_of(dx, dz):
    return math.degrees(math.atan2(dx, dz)) % 360


def mesh(kind, colour):
    return {"type": "MeshRenderer", "fields": {"mesh": kind, "color": colour}}


def box(s, id, parent, pos, scale, colour, rot=None, solid=True, extra=(), name=None):
    comps = ([{"type": "BoxCollider"}] if solid else []) + [mesh("box", colour)] + list(extra)
    kw = {"position": [r2(v) for v in pos], "scale": [r2(v) for v in scale]}
    if rot is not None:
        kw["rotation"] = [0, r2(rot), 0]
    return s.add(id, parent, comps, name=name or id, **kw)


def figure(s, id, parent, pos, yaw, shirt, name):
    """A plain standing person: capsule body, round head, an animator for cheering."""
    s.add(id, parent, [{"type": "Animator", "fields": {"controller": "humanoid"}}], name=name,
          position=[r2(pos[0]), r2(pos[1]), r2(pos[2])], rotation=[0, r2(yaw), 0])
    s.add(id + "Body", id, [mesh("capsule", shirt)], name="Body", position=[0, 0.8, 0], scale=[0.45, 0.8, 0.45])
    s.add(id + "Head", id, [mesh("sphere", "#fcd34d")], name="Head", position=[0, 1.75, 0], scale=[0.3, 0.3, 0.3])
    return id


def key_pickup(s, lid, at):
    """A gold key turning slowly above the ground; walking into it takes it."""
    kid = lid + "Key"
    s.add(kid, lid, [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [1.2, 1.6, 1.2]}},
                     {"type": "key_check"}], name="Key", position=[r2(at[0]), 0.9, r2(at[1])])
    s.add(kid + "Bow", kid, [mesh("sphere", "#facc15")], name="Bow", position=[0, 0.25, 0], scale=[0.35, 0.35, 0.1])
    s.add(kid + "Shaft", kid, [mesh("box", "#eab308")], name="Shaft", position=[0, -0.1, 0], scale=[0.08, 0.5, 0.08])
    s.add(kid + "Bit", kid, [mesh("box", "#eab308")], name="Bit", position=[0.09, -0.28, 0], scale=[0.16, 0.08, 0.06])
    s.add(kid + "Glow", kid, [mesh("sphere", "#fef08a")], name="Glow", position=[0, -0.85, 0], scale=[0.9, 0.05, 0.9])
    return kid


def prison(s, lid, at, facing, prisoners):
    """A barred cell whose door faces `facing` (a world yaw); one or two prisoners inside. The
    hero pushing against the door opens it."""
    pid = lid + "Prison"
    s.add(pid, lid, name="Prison", position=[r2(at[0]), 0, r2(at[1])], rotation=[0, r2(facing), 0])
    wall, half = "#4b5563", 1.3
    box(s, pid + "Back", pid, (0, 1.1, -half), (2 * half + 0.2, 2.2, 0.2), wall, name="Back Wall")
    box(s, pid + "Left", pid, (-half, 1.1, 0), (0.2, 2.2, 2 * half), wall, name="Left Wall")
    box(s, pid + "Right", pid, (half, 1.1, 0), (0.2, 2.2, 2 * half), wall, name="Right Wall")
    box(s, pid + "Roof", pid, (0, 2.3, 0), (2 * half + 0.2, 0.2, 2 * half + 0.2), "#374151", name="Roof")
    people = []
    for i in range(prisoners):
        x = 0 if prisoners == 1 else (-0.45 if i == 0 else 0.45)
        people.append(figure(s, pid + "Prisoner%d" % (i + 1), pid, (x, 0, -0.3), 0, "#f97316",
                             "Prisoner %d" % (i + 1)))
    script = {"type": "door_check", "fields": {"prisoner": {"ref": people[0]}, "Door": {"ref": pid + "Door"}}}
    if prisoners == 2:
        script = {"type": "door_check_2", "fields": {"prisoner": {"ref": people[0]}, "prisoner_2": {"ref": people[1]},
                                                     "Door": {"ref": pid + "Door"}}}
    # The door's facing points out of the cell, toward where the hero comes from.
    box(s, pid + "Door", pid, (0, 1.1, half), (2 * half - 0.2, 2.2, 0.2), "#9ca3af", extra=[script], name="Door")
    s.objects[-1]["tag"] = "MapObjective"
    for i in range(5):
        box(s, pid + "Bar%d" % i, pid + "Door", (-0.4 + 0.2 * i, 0, 0.6), (0.06, 1, 0.5), "#1f2937", solid=False,
            name="Bar")
    return pid


def key_objective(s, n, lid, lay, open_spot, taken):
    rng = random.Random(9000 + n)
    kind = KEY_PROPS[n]
    at = open_spot(lay, rng, taken, lay.radius * 0.85, min_gap=2.2, clearance=2.2 if kind != "key" else 1.0)
    taken.append(at)
    if kind == "key":
        key_pickup(s, lid, at)
        find(s, lid + "Key")["tag"] = "MapObjective"
    else:
        prison(s, lid, at, yaw_of(lay.start[0] - at[0], lay.start[1] - at[1]), 2 if kind == "door2" else 1)


# ---- Everything else a level may carry ----------------------------------------------------
# What each level adds besides its enemies (and its key, door, story or rescue). Groups that a
# prop brings out (a thief's gang, a police ambush, the guards a map reveals) count toward the
# level's kill target, so the prop is part of winning it.
PLAN = {
    1: ["spinning_key"],
    2: ["walkers_random"],
    3: ["cars", "dents"],
    4: ["police"],
    5: ["cars", "dents", "walkers_random"],
    6: ["bottles", "walkers_sequenced"],
    7: ["walkers_sequenced"],
    8: ["cannon"],
    9: ["cars", "spinning_key"],
    10: ["map"],
    11: ["bottles", "cars"],
    12: ["walkers_random", "helicopter"],
    13: ["rescue_clue"],
    14: ["cars", "walkers_random"],
    15: ["thief", "spinning_key"],
    16: ["bottles", "dents", "cars"],
    17: ["police", "cars", "helicopter"],
    18: ["map"],
    19: ["walkers_sequenced", "bottles"],
    20: ["cannon", "cars", "walkers_random"],
}
GROUP_SIZE = {"police": 2, "map": 2, "thief": 3}
STATEMENTS.update({
    4: "The Vipers locked a witness in their cell and the police there are on their payroll. Beat all "
       "{n} and open the door: he is the key.",
    10: "Prison break! {n} convicts are loose. Take the map to find the rest, beat them all and free the "
        "guards: they hold the key.",
    13: "Kidnappers hid the mayor's son. Find their note: it shows the green beacon. Touch it to free him, "
        "or knock out all {n}.",
    15: "A thief ran off with the key to the weapons cache. Catch him and his gang: all {n} go down.",
})
CAR_COLOURS = ["#dc2626", "#2563eb", "#16a34a", "#f59e0b", "#7c3aed", "#0891b2", "#f8fafc"]
SHIRTS = ["#e11d48", "#0ea5e9", "#84cc16", "#f472b6", "#a78bfa", "#fb923c"]


def extra_enemies(n):
    """How many enemies level n's props bring out (counted in its kill target)."""
    return sum(GROUP_SIZE.get(f, 0) for f in PLAN.get(n, []))


def any_spot(lay, rng, taken, ring, min_gap=1.8, clearance=1.0, far_only=False):
    """A ground point at about `ring` metres from the arena's centre in any direction (the far
    half only when asked), clear of the boxes, the start and `taken`; the ring widens while
    nothing fits."""
    for i in range(4000):
        a = rng.uniform(-math.pi / 2, math.pi / 2) if far_only else rng.uniform(0, 2 * math.pi)
        spread = 0.8 + i / 400.0
        r = max(0.5, ring + rng.uniform(-spread, spread))
        x, z = lay.world(r * math.sin(a), r * math.cos(a))
        if abs(x) > 36 or abs(z) > 36:
            continue
        if math.hypot(x - lay.start[0], z - lay.start[1]) < 3.0:
            continue
        if any(math.hypot(x - tx, z - tz) < min_gap for tx, tz in taken):
            continue
        if lay.clear_of_boxes(x, z, clearance):
            taken.append((x, z))
            return x, z
    raise AssertionError("no spot for a prop")


def enemy_group(s, lid, gid, name, lay, rng, taken, near, count, shirt=None):
    """An inactive group of enemies around `near`, facing the start."""
    s.add(gid, lid, name=name, active=False)
    for i in range(count):
        for _ in range(500):
            a = rng.uniform(0, 2 * math.pi)
            x, z = near[0] + 2.2 * math.sin(a), near[1] + 2.2 * math.cos(a)
            if math.hypot(x - lay.start[0], z - lay.start[1]) < 8.0:
                continue
            if all(math.hypot(x - tx, z - tz) >= 1.6 for tx, tz in taken) and lay.clear_of_boxes(x, z, 0.8):
                break
        taken.append((x, z))
        kw = {}
        if shirt:
            kw["overrides"] = [{"path": "Hips/Spine/Chest/Chest Mesh",
                                "components": [{"type": "MeshRenderer", "fields": {"color": shirt}}]}]
        s.add(gid + "Enemy%d" % (i + 1), gid, template="enemy", name="%s %d" % (name, i + 1),
              position=[r2(x), 0, r2(z)], rotation=[0, r2(yaw_of(lay.start[0] - x, lay.start[1] - z)), 0], **kw)
    return gid


def trigger_zone(s, id, parent, at, size, script, name, tag=None):
    kw = {"tag": tag} if tag else {}
    return s.add(id, parent, [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": list(size)}}, script],
                 name=name, position=[r2(at[0]), r2(size[1] / 2), r2(at[1])], **kw)


def police(s, n, lid, lay, rng, taken):
    """Officers on the take, waiting out of sight; stepping on their corner brings them out."""
    at = any_spot(lay, rng, taken, lay.radius * 0.6, min_gap=2.5, clearance=1.2, far_only=True)
    gid = enemy_group(s, lid, lid + "Police", "Police", lay, rng, taken, at, GROUP_SIZE["police"], "#1e3a8a")
    zid = trigger_zone(s, lid + "Ambush", lid, at, (3.5, 2, 3.5),
                       {"type": "police_active", "fields": {"Police_Man_Enemies": {"ref": gid}}}, "Police Ambush")
    # A police car with its light bar marks the corner.
    box(s, zid + "Car", zid, (0, -0.5, 0), (1.6, 0.9, 3.4), "#1e3a8a", solid=False, name="Patrol Car")
    box(s, zid + "Light", zid, (0, 0.05, 0), (1.0, 0.18, 0.3), "#ef4444", solid=False, name="Light Bar")


def thief(s, n, lid, lay, rng, taken):
    """The thief stands at the back, striking at a victim; reaching him sends him off and his gang out."""
    at = any_spot(lay, rng, taken, lay.radius * 0.9, min_gap=3, clearance=1.4, far_only=True)
    tid = lid + "Thief"
    figure(s, tid, lid, (at[0], 0, at[1]), yaw_of(lay.start[0] - at[0], lay.start[1] - at[1]), "#111827", "Thief")
    s.objects[-3]["tag"] = "MapObjective"
    s.objects[-3]["components"].append({"type": "theif_action", "fields": {"theif": {"ref": tid}}})
    s.add(tid + "Mask", tid, [mesh("box", "#dc2626")], name="Mask", position=[0, 1.78, 0.12], scale=[0.32, 0.08, 0.1])
    s.add(tid + "Bag", tid, [mesh("sphere", "#a16207")], name="Loot", position=[0.35, 0.9, 0], scale=[0.4, 0.45, 0.4])
    gid = enemy_group(s, lid, lid + "Gang", "Gang", lay, rng, taken, at, GROUP_SIZE["thief"], "#7f1d1d")
    trigger_zone(s, tid + "Zone", lid, at, (3, 2, 3), {"type": "theif_active", "fields": {
        "Theif": {"ref": tid}, "Mission_Enemeis": {"ref": gid}}}, "Thief Encounter")


def map_pickup(s, n, lid, lay, rng, taken):
    """A rolled-up map on a crate; taking it flushes out the guards it shows."""
    at = any_spot(lay, rng, taken, lay.radius * 0.5, min_gap=2.5, clearance=1.0)
    gid = enemy_group(s, lid, lid + "MapGuards", "Guard", lay, rng, taken,
                      any_spot(lay, rng, list(taken), lay.radius * 0.9, min_gap=3, far_only=True),
                      GROUP_SIZE["map"], "#365314")
    mid = trigger_zone(s, lid + "Map", lid, at, (1.2, 1.6, 1.2),
                       {"type": "map_get", "fields": {"New_Enemies": {"ref": gid}}}, "Map", tag="MapObjective")
    box(s, mid + "Stand", mid, (0, -0.45, 0), (0.6, 0.7, 0.6), "#78350f", solid=False, name="Stand")
    s.add(mid + "Roll", mid, [mesh("cylinder", "#fde68a")], name="Roll", position=[0, 0, 0],
          rotation=[0, 0, 90], scale=[0.18, 0.35, 0.18])


def bottles(s, n, lid, lay, rng, taken):
    for k, colour in ((1, "#db2777"), (2, "#7c3aed")):
        at = any_spot(lay, rng, taken, lay.radius + 1.5, min_gap=2, clearance=0.8)
        bid = lid + "Bottle%d" % k
        s.add(bid, lid, [{"type": "BoxCollider", "fields": {"size": [0.5, 0.9, 0.5], "center": [0, 0.45, 0]}},
                         {"type": "bottle_%d" % k, "fields": {"power%d" % k: {"ref": "abilities/Power %d Button" % k}}}],
              name="Power %d Bottle" % k, position=[r2(at[0]), 0, r2(at[1])])
        s.add(bid + "Glass", bid, [mesh("capsule", colour)], name="Glass", position=[0, 0.35, 0], scale=[0.3, 0.35, 0.3])
        s.add(bid + "Neck", bid, [mesh("cylinder", "#e5e7eb")], name="Neck", position=[0, 0.8, 0], scale=[0.1, 0.1, 0.1])


def car_body(s, id, parent, colour, solid=True):
    """A small car, 1.8 × 1.2 × 3.6 m, its origin on the ground."""
    box(s, id + "Body", parent, (0, 0.55, 0), (1.8, 0.7, 3.6), colour, solid=solid, name="Body")
    box(s, id + "Cabin", parent, (0, 1.1, -0.2), (1.5, 0.5, 1.9), "#1f2937", solid=False, name="Cabin")
    for i, (x, z) in enumerate([(-0.85, 1.2), (0.85, 1.2), (-0.85, -1.2), (0.85, -1.2)]):
        s.add(id + "Wheel%d" % i, parent, [mesh("cylinder", "#111827")], name="Wheel", position=[x, 0.32, z],
              rotation=[0, 0, 90], scale=[0.6, 0.12, 0.6])


def cars(s, n, lid, lay, rng, taken):
    """Parked cars the hero can lift and throw (every enemy carries a zone a thrown car hurts)."""
    for k in range(2):
        number = 1 + (n + 3 * k) % 7
        at = any_spot(lay, rng, taken, lay.radius + 1.0 + 1.5 * k, min_gap=4, clearance=2.2)
        cid = lid + "Car%d" % (k + 1)
        s.add(cid, lid, [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [4.4, 2.2, 6.0],
                                                              "center": [0, 1.1, 0]}},
                         {"type": "detection", "fields": {"car_No": number, "Pick_Button": {"ref": "pickBtn"}}}],
              name="Car %d" % number, position=[r2(at[0]), 0, r2(at[1])],
              rotation=[0, r2(rng.uniform(0, 360)), 0])
        car_body(s, cid, cid, CAR_COLOURS[number - 1])


def find(s, id):
    return next(o for o in s.objects if o["id"] == id)


def in_level(o, lid):
    """Whether the object's id is one of level `lid`'s (level1's, not level12's)."""
    i = o["id"]
    return i.startswith(lid) and not (len(i) > len(lid) and i[len(lid)].isdigit())


def level_enemies(s, lid):
    return [o for o in s.objects if o.get("template") == "enemy" and in_level(o, lid)]


def damage_zones(s, lid):
    for o in level_enemies(s, lid):
            s.add(o["id"] + "Zone", o["id"], [{"type": "BoxCollider", "fields": {"isTrigger": True,
                                                                              "size": [1.4, 1.9, 1.4]}},
                                               {"type": "dec_health"}], name="Damage Zone", position=[0, 0.95, 0],
                  layer=14)  # the layer the powers' strikes meet


def dents(s, n, lid, lay, rng, taken):
    """Crates that show a dent when a thrown car lands on them."""
    for k in range(3):
        at = any_spot(lay, rng, taken, lay.radius + 0.5, min_gap=2, clearance=0.9)
        did = lid + "SturdyCrate%d" % (k + 1)
        box(s, did, lid, (at[0], 0.6, at[1]), (1.2, 1.2, 1.2), "#b45309", rot=rng.uniform(0, 90), name="Sturdy Crate",
            extra=[{"type": "damage", "fields": {"dmg_part": {"ref": did + "Dent"}}}])
        s.add(did + "Dent", did, [mesh("box", "#1c1917")], name="Dent", active=False, position=[0, 0.51, 0],
              scale=[0.7, 0.02, 0.6])


def walker(s, id, parent, at, shirt, points, sequenced, speed):
    s.add(id, parent, [{"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
                       {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                       {"type": "Animator", "fields": {"controller": "humanoid"}},
                       {"type": "NavMeshAgent", "fields": {"speed": speed, "radius": 0.3, "height": 1.8,
                                                            "angularSpeed": 240}},
                       {"type": "Patrolligpoints", "fields": {
                           "waypoints": [{"ref": p} for p in points], "speed": speed, "sequenced": sequenced,
                           "StoppingDistance": 1}}],
          name="Civilian", position=[r2(at[0]), 0, r2(at[1])])
    s.add(id + "Body", id, [mesh("capsule", shirt)], name="Body", position=[0, 0.8, 0], scale=[0.45, 0.8, 0.45])
    s.add(id + "Head", id, [mesh("sphere", "#f5d0a9")], name="Head", position=[0, 1.75, 0], scale=[0.3, 0.3, 0.3])


def walkers(s, n, lid, lay, rng, taken, sequenced):
    """Civilians crossing the streets around the arena: at random for ever, or (fleeing) once
    along their route, gone at its end."""
    wid = lid + "Streets"
    s.add(wid, lid, name="Streets")
    points = []
    for k in range(5):
        at = any_spot(lay, rng, taken, lay.radius + 3.5, min_gap=2.5, clearance=1.0)
        points.append(s.add(wid + "Point%d" % (k + 1), wid, name="Waypoint %d" % (k + 1),
                            position=[r2(at[0]), 0, r2(at[1])]))
    for k in range(3):
        at = any_spot(lay, rng, taken, lay.radius + 3.5, min_gap=1.5, clearance=0.8)
        route = points[k:] + points[:k] if sequenced else points
        walker(s, wid + "Walker%d" % (k + 1), wid, at, SHIRTS[(n + k) % len(SHIRTS)], route, sequenced,
               r2(1.0 + 0.3 * k))


def cannon(s, n, lid, lay, rng, taken):
    """A turning gun at the back that fires one ball; the ball speeds up along the gun's facing,
    turns with it, and sets off its blast when it hits something."""
    at = any_spot(lay, rng, taken, lay.radius + 2.5, min_gap=3, clearance=1.5, far_only=True)
    gid = lid + "Cannon"
    box(s, gid, lid, (at[0], 0.5, at[1]), (1.2, 1.0, 1.2), "#44403c", name="Cannon Base")
    s.add(gid + "Gun", lid, [{"type": "AlwaysForward", "fields": {"Speed": 0, "yRotation": 0.4}}],
          name="Cannon Gun", position=[r2(at[0]), 1.5, r2(at[1])],
          rotation=[0, r2(yaw_of(lay.centre[0] - at[0], lay.centre[1] - at[1])), 0])
    s.add(gid + "Barrel", gid + "Gun", [mesh("cylinder", "#1c1917")], name="Barrel", position=[0, 0, 0.7],
          rotation=[90, 0, 0], scale=[0.35, 0.7, 0.35])
    s.add(gid + "Ball", lid, [{"type": "SphereCollider", "fields": {"radius": 0.25}},
                              {"type": "Rigidbody", "fields": {"mass": 2, "useGravity": False, "drag": 1.5}},
                              {"type": "MeshRenderer", "fields": {"mesh": "sphere", "color": "#fbbf24"}},
                              {"type": "move_ball", "fields": {"player": {"ref": gid + "Gun"},
                                                               "explosion": {"ref": gid + "Blast"}}},
                              {"type": "DestroyAfterTime", "fields": {"lifetime": 12}},
                              {"type": "SmokePlume", "fields": {"rate": 14, "lifetime": 1.0, "color": "#a8a29e"}},
                              {"type": "ConstForce", "fields": {"speed": -3}}],
          name="Ball", position=[r2(at[0]), 1.5, r2(at[1])], scale=[0.5, 0.5, 0.5])
    # The gun and the blast are wired in rather than found by their tags ("particle_Obj_2",
    # "explode"), which belong to the hero's own power 2; the blast waits switched off.
    s.add(gid + "Blast", gid + "Ball", [mesh("sphere", "#f97316")], name="Blast", active=False, scale=[5, 5, 5])


def helicopter(s, n, lid, lay, rng, taken):
    """A police helicopter circling the arena."""
    hid = lid + "Helicopter"
    x, z = lay.world(lay.radius + 4, 0)
    s.add(hid, lid, [{"type": "AlwaysForward", "fields": {"Speed": 0.12, "yRotation": 0.6}}], name="Helicopter",
          position=[r2(x), 9, r2(z)], rotation=[0, r2(lay.yaw), 0])
    s.add(hid + "Body", hid, [mesh("capsule", "#1e3a8a")], name="Body", rotation=[90, 0, 0], scale=[1.2, 1.6, 1.2])
    s.add(hid + "Tail", hid, [mesh("box", "#1e3a8a")], name="Tail", position=[0, 0.2, -2.2], scale=[0.25, 0.25, 2.4])
    s.add(hid + "Rotor", hid, [mesh("box", "#111827")], name="Rotor", position=[0, 0.95, 0], scale=[5, 0.05, 0.3])


def rescue_clue(s, n, lid, lay, rng, taken):
    """The kidnappers' note: until the hero picks it up, the hostage and the beacon are hidden."""
    beacon = find(s, lid + "Rescue")
    hostage = lid + "RescueHostage"
    for o in s.objects:
        if o["id"] in (beacon["id"], hostage):
            o["active"] = False
    at = any_spot(lay, rng, taken, lay.radius + 1.0, min_gap=2.0, clearance=1.0)
    cid = lid + "Clue"
    s.add(cid, lid, [{"type": "BoxCollider", "fields": {"size": [0.8, 1.0, 0.8], "center": [0, 0.5, 0]}},
                     {"type": "rescue_thing", "fields": {"rescue_Maal": {"ref": hostage},
                                                         "rescue_Destination": {"ref": beacon["id"]},
                                                         "rescue_icon": {"ref": cid + "Icon"}}}],
          name="Ransom Note", tag="MapObjective", position=[r2(at[0]), 0, r2(at[1])])
    s.add(cid + "Stand", cid, [mesh("box", "#78350f")], name="Stand", position=[0, 0.4, 0], scale=[0.6, 0.8, 0.6])
    s.add(cid + "Paper", cid, [mesh("box", "#f8fafc")], name="Paper", position=[0, 0.82, 0], scale=[0.4, 0.02, 0.3])
    # The icon floats over the beacon once the note is read: a spinning diamond, the shape the
    # mini-map gives objectives, so it reads by its outline and not by its green alone. Two flat
    # diamonds crossed at right angles show the same outline from every side.
    bp = beacon["position"]
    s.add(cid + "Icon", lid, [{"type": "AlwaysForward", "fields": {"yRotation": 3}}],
          name="Rescue Icon", active=False, position=[bp[0], 3.2, bp[2]])
    for k, yaw in enumerate((0, 90)):
        s.add(cid + "IconFace%d" % k, cid + "Icon", [mesh("box", "#22c55e")], name="Diamond",
              rotation=[0, yaw, 45], scale=[0.5, 0.5, 0.08])


def spinning_key(s, n, lid):
    find(s, lid + "Key")["components"].append({"type": "AlwaysForward", "fields": {"yRotation": 2}})


FEATURES = {
    "police": police, "thief": thief, "map": map_pickup, "bottles": bottles, "cars": cars, "dents": dents,
    "cannon": cannon, "helicopter": helicopter, "rescue_clue": rescue_clue,
}


def objectives(s, n, lid, lay, open_spot, extra_taken=()):
    """Adds level n's mission props. `open_spot` is mainscene's spot finder."""
    taken = list(lay.enemies) + list(extra_taken)
    if n in KEY_PROPS:
        key_objective(s, n, lid, lay, open_spot, taken)
    rng = random.Random(11000 + n)
    for f in PLAN.get(n, []):
        if f == "spinning_key":
            spinning_key(s, n, lid)
        elif f.startswith("walkers"):
            walkers(s, n, lid, lay, rng, taken, f.endswith("sequenced"))
        else:
            FEATURES[f](s, n, lid, lay, rng, taken)
    # Every enemy of every level, its second wave and the groups props bring out among them, has
    # the zone that the hero's lasers (and a thrown car) hurt: the power works wherever it is used.
    damage_zones(s, lid)
    # Defeated enemies are cleared away 5 s after they fall.
    for o in level_enemies(s, lid):
        o.setdefault("components", []).append({"type": "destroy_enemy"})


def minimap(s):
    """The radar under the health bars, top left: the hero, the enemies, the objectives."""
    def dot(id, parent, colour, size):
        c = image(colour)
        c["fields"]["raycastTarget"] = False
        return s.add(id, parent, [rect((0, 0), (size, size)), c], name="Dot")
    back = image("#0f172acc")
    back["fields"]["raycastTarget"] = False
    s.add("miniMap", "gameUi", [rect((30, -96), (190, 190), (0, 1), pivot=(0, 1)), back], name="Mini Map")
    ring = image("#38bdf833")
    ring["fields"]["raycastTarget"] = False
    s.add("miniMapRing", "miniMap", [rect((0, 0), (96, 96)), ring], name="Ring")
    enemies = [dot("miniMapEnemy%d" % i, "miniMap", "#ef4444", 9) for i in range(24)]
    goals = [dot("miniMapGoal%d" % i, "miniMap", "#facc15", 13) for i in range(6)]
    hero = dot("miniMapHero", "miniMap", "#38bdf8", 12)
    s.add("miniMapAhead", hero, [rect((0, 10), (4, 10)), image("#e0f2fe", raycastTarget=False)], name="Ahead")
    s.objects[[o["id"] for o in s.objects].index("miniMap")]["components"].append({"type": "MiniMap", "fields": {
        "range": 30, "heroDot": {"ref": hero},
        "enemyDots": [{"ref": e} for e in enemies],
        "objectiveDots": [{"ref": g} for g in goals]}})


def scene_wide(s, heroes):
    """The pieces every level shares: the car templates and the thrower, the pick button, the
    markers on each hero (where a lifted car hangs, what the mini-map follows), the launch of
    power 4's spent cells, the height ceiling and the button groups."""
    s.add("carTemplates", name="Car Templates", active=False)
    for k, colour in enumerate(CAR_COLOURS):
        cid = "carTemplate%d" % (k + 1)
        # Light, so that one push sends it flying; the body is tagged for the dents it leaves.
        s.add(cid, "carTemplates", [{"type": "Rigidbody", "fields": {"mass": 3, "drag": 0.1, "angularDrag": 0.5}}],
              name="Thrown Car %d" % (k + 1), tag="E_Plane")
        car_body(s, cid, cid, colour)
        find(s, cid + "Body")["tag"] = "planee"
        s.add(cid + "Dust", cid, [mesh("sphere", "#d6d3d1"), {"type": "DeadTime", "fields": {"deadTime": 1.5}}],
              name="Dust", position=[0, 0.2, 0], scale=[2.6, 0.5, 3.8])
    s.add("carThrower", name="Car Thrower", components=[{"type": "pick_script", "fields": dict(
        [("car%d" % (k + 1), {"ref": "carTemplate%d" % (k + 1)}) for k in range(7)] +
        [("pickButton", {"ref": "pickBtn"})])}])
    for hid in heroes:
        s.add(hid + "CarHold", hid, name="Car Hold", tag="generate_car", position=[0, 2.8, 1.4])
        s.add(hid + "MapTarget", hid, name="Map Target", tag="follow_this", position=[0, 0, 0])
    # Above powers 3 and 4, left of the look stick: clear of every other pad on any screen shape.
    button(s, "pickBtn", "gameUi", "LIFT  E", (-505, 480), (170, 80), "#b45309",
           [call("carThrower", "pick_script", "pick_Car")], amin=(1, 0), font=30, name="Pick Button", active=False)
    # With keys or a gamepad the pads are hidden: the prompt moves to the bottom middle, above
    # the row the power buttons then take along the bottom edge.
    s.objects[[o["id"] for o in s.objects].index("pickBtn")]["components"].append({"type": "DeskPlacement", "fields": {
        "deskAnchor": [0.5, 0], "deskPosition": [0, 80], "deskSize": [170, 56]}})
    minimap(s)
    # Power 4's button (and its key) also kicks a spent energy cell out of the hero's gun hand:
    # every hero's launcher is bound, only the one switched on launches.
    find(s, "abilities").setdefault("overrides", []).append({"path": "Power 4 Button", "components": [
        {"type": "Button", "fields": {"onClick": [call("abilities", "Power_Handler", "Power4")] + [
            call(hid + "/Shell Port", "LaunchEffect", "LaunchNormal", True) for hid in heroes]}}]})
    s.add("heightCeiling", name="Height Ceiling", components=[{"type": "player_height"}])
    s.add("buttonGroups", name="Button Groups", components=[{"type": "check_buttons", "fields": {
        "Fly_buttons": {"ref": "abilities/Fly Button"}, "Ground_buttons": {"ref": "sprintBtn"}}}])
