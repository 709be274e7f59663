"""The play scene's mission props, level by level: keys and prison doors on the levels whose win
waits for the key. Called from mainscene.py once a level is laid out and narrated; adds objects
under the level's root only.

Each prop gets a spot in the arena's far half, clear of the boxes, the enemies and the props
placed before it, so the hero has to fight through to reach it.
"""
import math
import random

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
    else:
        prison(s, lid, at, yaw_of(lay.start[0] - at[0], lay.start[1] - at[1]), 2 if kind == "door2" else 1)


def objectives(s, n, lid, lay, open_spot, extra_taken=()):
    """Adds level n's mission props. `open_spot` is mainscene's spot finder."""
    taken = list(lay.enemies) + list(extra_taken)
    if n in KEY_PROPS:
        key_objective(s, n, lid, lay, open_spot, taken)
