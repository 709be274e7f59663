#!/usr/bin/env python3
"""Writes the prop templates (breakable crate and barrel, health pick-ups, spike trap, the
sword, the bat and the shield, the weapon display) and offers the placement helpers the
scene generators use (mainscene.py places props in every level; the training ground is
hand-written and names the same templates).

Run it from anywhere:
    python3 content/tools/props.py
Primitives only: a box mesh is 1 m on a side, a sphere 1 m across, a cylinder 1 m across and
2 m tall (scale y by half the height).
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "templates")

ACTION_LAYER = 11  # weapon pick-ups (the hero reaches them with the action button)
DEBRIS_LAYER = 12  # pieces of broken props: they hit the level and each other only

# Item ids shared by the weapon templates and the hero's holsters.
SWORD_ID, BAT_ID, SHIELD_ID = 1, 2, 3


def mesh(mesh_name, colour):
    return {"type": "MeshRenderer", "fields": {"mesh": mesh_name, "color": colour}}


def part(oid, name, parent, pos, scale, mesh_name, colour, rot=None, layer=None):
    o = {"id": oid, "name": name, "parent": parent, "position": list(pos), "scale": list(scale),
         "components": [mesh(mesh_name, colour)]}
    if rot:
        o["rotation"] = list(rot)
    if layer is not None:
        o["layer"] = layer
    return o


def write(name, comment, objects):
    lines = [json.dumps(o, separators=(", ", ": ")) for o in objects]
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write('{\n  "comment": ' + json.dumps(comment) + ',\n  "objects": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n")


def piece(oid, name, pos, scale, colour, rot=None):
    """A broken prop's piece: a real body that sleeps out of the physics and goes with its whole."""
    o = part(oid, name, "broken", pos, scale, "box", colour, rot, DEBRIS_LAYER)
    o["components"] += [{"type": "Rigidbody", "fields": {"mass": 1.5, "angularDrag": 0.5}},
                        {"type": "BoxCollider"}, {"type": "vDestroyOnSleep", "fields": {"maxAwakeTime": 10}}]
    return o


def breakable(root, name, size_y, solid, trigger, looks, pieces, mass):
    # Upright always: a prop the hero leans on must not tip under its punches.
    comps = [{"type": "Rigidbody", "fields": {"mass": mass, "angularDrag": 0.3}}, solid,
             {"type": "BoxCollider", "fields": {"isTrigger": True, "size": trigger, "center": [0, size_y / 2, 0]}},
             {"type": "vBreakableObject", "fields": {"brokenObject": {"ref": "broken"}, "maxVelocityToBreak": 5}}]
    objs = [{"id": root, "name": name, "tag": "Breakable", "components": comps}]
    objs += looks
    objs.append({"id": "broken", "name": name + " Broken", "parent": root, "active": False, "components": [
        {"type": "PieceBurst", "fields": {"speed": 3.5, "spin": 6}},
        {"type": "vDestroyGameObject", "fields": {"delay": 14}}]})
    objs += pieces
    return objs


def crate():
    s, wood, dark = 1.2, "#a16207", "#713f12"  # tall enough for a punch to land
    h = s / 2
    looks = [part("body", "Crate Body", "crate", (0, h, 0), (s, s, s), "box", wood)]
    # Dark slats across the faces, so it reads as a wooden crate rather than a block.
    for i, (pos, scale) in enumerate([((0, h, h + 0.005), (s, 0.1, 0.01)), ((0, h, -h - 0.005), (s, 0.1, 0.01)),
                                      ((h + 0.005, h, 0), (0.01, 0.1, s)), ((-h - 0.005, h, 0), (0.01, 0.1, s)),
                                      ((0, s + 0.005, 0), (0.1, 0.01, s))]):
        looks.append(part("slat%d" % i, "Slat", "crate", pos, scale, "box", dark))
    pieces = [
        piece("p0", "Piece", (0, 0.05, 0), (s, 0.1, s), wood),
        piece("p1", "Piece", (0, s - 0.05, 0), (s, 0.1, s), wood),
        piece("p2", "Piece", (0, h, h - 0.05), (s, 0.8 * s, 0.1), wood),
        piece("p3", "Piece", (0, h, -h + 0.05), (s, 0.8 * s, 0.1), dark),
        piece("p4", "Piece", (h - 0.05, h, 0), (0.1, 0.8 * s, 0.7 * s), wood),
        piece("p5", "Piece", (-h + 0.05, h, 0), (0.1, 0.8 * s, 0.7 * s), dark),
        piece("p6", "Piece", (0.2, h, 0), (0.1, 0.1, 0.8 * s), dark, (0, 30, 0)),
        piece("p7", "Piece", (-0.2, h, 0.1), (0.1, 0.1, 0.8 * s), wood, (0, -40, 0)),
    ]
    solid = {"type": "BoxCollider", "fields": {"size": [s, s, s], "center": [0, h, 0]}}
    write("crate", "A wooden crate that breaks on any hit, a crash faster than 5 m/s or the hero rolling "
          "through it, into eight planks that fly apart, settle out of the physics and go 14 s later.",
          breakable("crate", "Crate", s, solid, [1.6, 1.4, 1.6], looks, pieces, 40))


def barrel():
    d, ht, wood, band = 0.8, 1.3, "#92400e", "#374151"
    looks = [part("body", "Barrel Body", "barrel", (0, ht / 2, 0), (d, ht / 2, d), "cylinder", wood)]
    for i, y in enumerate([0.15, 0.85]):
        looks.append(part("band%d" % i, "Band", "barrel", (0, y, 0), (d + 0.03, 0.03, d + 0.03), "cylinder", band))
    pieces = []
    for i in range(8):  # staves around the middle, and the two lids
        a = 2 * math.pi * i / 8
        r = d / 2 - 0.05
        pieces.append(piece("p%d" % i, "Stave", (round(r * math.sin(a), 3), ht / 2, round(r * math.cos(a), 3)),
                            (0.3, 0.9 * ht, 0.06), wood if i % 2 else "#b45309", (0, round(math.degrees(a), 1), 0)))
    pieces.append(piece("p8", "Lid", (0, ht - 0.04, 0), (0.55, 0.06, 0.55), band))
    pieces.append(piece("p9", "Lid", (0, 0.04, 0), (0.5, 0.06, 0.5), band))
    solid = {"type": "CapsuleCollider", "fields": {"radius": d / 2, "height": ht, "center": [0, ht / 2, 0]}}
    write("barrel", "A wooden barrel, breakable as the crate is, into staves and lids.",
          breakable("barrel", "Barrel", ht, solid, [1.2, 1.5, 1.2], looks, pieces, 45))


def health(name, comp, colour, comment):
    objs = [{"id": "pickup", "name": name, "components": [
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.6, "center": [0, 0.6, 0]}}, comp]},
        {"id": "spin", "name": "Spin", "parent": "pickup", "position": [0, 0.6, 0],
         "components": [{"type": "vRotateObject", "fields": {"rotationSpeed": [0, 120, 0]}}]},
        part("bar", "Cross Bar", "spin", (0, 0, 0), (0.5, 0.16, 0.16), "box", colour),
        part("post", "Cross Post", "spin", (0, 0, 0), (0.16, 0.5, 0.16), "box", colour),
        part("glow", "Glow", "spin", (0, 0, 0), (0.3, 0.3, 0.3), "sphere", "#ffffff")]
    write(name[0].lower() + name[1:].replace(" ", ""), comment, objs)


def spike_trap():
    objs = [{"id": "trap", "name": "Spike Trap", "components": [{"type": "vSpikeControl"}]},
            {"id": "plate", "name": "Plate", "parent": "trap", "position": [0, 0.03, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [1.8, 0.06, 1.8]}}]},
            part("plateMesh", "Plate Mesh", "plate", (0, 0, 0), (1.8, 0.06, 1.8), "box", "#44403c")]
    k = 0
    for i in range(3):
        for j in range(3):
            sid = "spike%d" % k
            objs.append({"id": sid, "name": "Spike", "parent": "trap", "position": [(i - 1) * 0.55, 0.06, (j - 1) * 0.55],
                         "components": [
                             {"type": "BoxCollider", "fields": {"size": [0.08, 0.55, 0.08], "center": [0, 0.275, 0]}},
                             {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.3, 0.75, 0.3], "center": [0, 0.35, 0]}},
                             {"type": "HingeJoint", "fields": {"anchor": [0, 0.5, 0], "axis": [1, 0, 0]}},
                             {"type": "vSpike"}]})
            objs.append(part(sid + "Shaft", "Shaft", sid, (0, 0.22, 0), (0.08, 0.22, 0.08), "cylinder", "#9ca3af"))
            objs.append(part(sid + "Tip", "Tip", sid, (0, 0.48, 0), (0.05, 0.06, 0.05), "cylinder", "#e5e7eb"))
            k += 1
    write("spikeTrap", "Nine steel spikes on a plate: a ragdoll limb falling on one is pinned there and its "
          "character dies.", objs)


def weapon(tid, name, item, fields, looks, box, comment, target=""):
    """Held with zero local position and rotation on a hand's equip point: +z points ahead of the
    fist, so a swing of the arm brings the blade round in front of the hero."""
    comps = [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.7, "center": [0, 0, 0.3]}},
             {"type": "vMeleeWeapon", "fields": fields},
             {"type": "vCollectableStandalone", "fields": {"weaponText": name, "itemID": item, "targetEquipPoint": target}}]
    objs = [{"id": tid, "name": name, "tag": "Action", "layer": ACTION_LAYER, "components": comps}] + looks
    if box:
        size, centre = box
        objs.append({"id": tid + "Box", "name": name + " HitBox", "parent": tid, "position": list(centre),
                     "layer": ACTION_LAYER, "components": [
                         {"type": "BoxCollider", "fields": {"isTrigger": True, "size": list(size)}},
                         {"type": "vHitBox", "fields": {"damagePercentage": 100}}]})
    for o in objs:
        o.setdefault("layer", ACTION_LAYER)
    write(tid, comment, objs)


def sword_looks(root, steel="#d1d5db", gold="#ca8a04", grip="#451a03"):
    return [part(root + "Grip", "Grip", root, (0, 0, 0), (0.045, 0.08, 0.045), "cylinder", grip, (90, 0, 0)),
            part(root + "Pommel", "Pommel", root, (0, 0, -0.1), (0.07, 0.07, 0.07), "sphere", gold),
            part(root + "Guard", "Guard", root, (0, 0, 0.1), (0.26, 0.045, 0.05), "box", gold),
            part(root + "Blade", "Blade", root, (0, 0, 0.5), (0.06, 0.018, 0.76), "box", steel),
            part(root + "Tip", "Tip", root, (0, 0, 0.9), (0.042, 0.016, 0.06), "box", steel, (0, 45, 0))]


def bat_looks(root):
    return [part(root + "Handle", "Handle", root, (0, 0, 0.05), (0.05, 0.18, 0.05), "cylinder", "#78350f", (90, 0, 0)),
            part(root + "Knob", "Knob", root, (0, 0, -0.13), (0.075, 0.03, 0.075), "cylinder", "#78350f", (90, 0, 0)),
            part(root + "Barrel", "Barrel", root, (0, 0, 0.55), (0.1, 0.32, 0.1), "cylinder", "#d97706", (90, 0, 0)),
            part(root + "Cap", "Cap", root, (0, 0, 0.87), (0.1, 0.1, 0.1), "sphere", "#d97706"),
            part(root + "Tape", "Tape", root, (0, 0, 0.02), (0.055, 0.06, 0.055), "cylinder", "#111827", (90, 0, 0))]


def shield_looks(root):
    # A round shield facing ahead of the fist, held a little out from the forearm.
    return [part(root + "Disc", "Disc", root, (-0.06, 0, 0.1), (0.6, 0.025, 0.6), "cylinder", "#1d4ed8", (90, 0, 0)),
            part(root + "Rim", "Rim", root, (-0.06, 0, 0.095), (0.64, 0.02, 0.64), "cylinder", "#9ca3af", (90, 0, 0)),
            part(root + "Boss", "Boss", root, (-0.06, 0, 0.14), (0.16, 0.16, 0.08), "sphere", "#e5e7eb"),
            part(root + "Stripe", "Stripe", root, (-0.06, 0, 0.127), (0.08, 0.5, 0.01), "box", "#fbbf24")]


def weapons():
    weapon("sword", "Sword", SWORD_ID,
           {"meleeType": 2, "attackID": 1, "movesetID": 1, "distanceToAttack": 1.6, "staminaCost": 18,
            "staminaRecoveryDelay": 0.8, "defenseRate": 60, "defenseRange": 90, "defenseID": 1, "recoilID": 1,
            "breakAttack": False, "damage": {"value": 34}, "hitBoxes": [{"ref": "swordBox"}]},
           sword_looks("sword"), ((0.4, 0.7, 1.1), (0, -0.1, 0.55)),
           "A steel sword: attack and defence (a third of the sparring enemy's health a blow).")
    weapon("bat", "Bat", BAT_ID,
           {"meleeType": 1, "attackID": 1, "movesetID": 2, "distanceToAttack": 1.5, "staminaCost": 14,
            "staminaRecoveryDelay": 0.6, "damage": {"value": 22}, "hitBoxes": [{"ref": "batBox"}]},
           bat_looks("bat"), ((0.4, 0.7, 1.1), (0, -0.1, 0.55)), "A wooden bat: attack only, cheap on stamina.")
    weapon("shield", "Shield", SHIELD_ID,
           {"meleeType": 0, "defenseRate": 80, "defenseRange": 120, "defenseID": 2, "recoilID": 1,
            "breakAttack": True, "hitBoxes": []},
           shield_looks("shield"), None, "A round shield for the left hand: blocks 80 % and breaks the attack.")


def weapon_display():
    def label(oid, anchor, pivot, pos, align):
        return {"id": oid, "name": oid, "parent": "display", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot,
                                                 "anchoredPosition": pos, "sizeDelta": [300, 40]}},
            {"type": "Text", "fields": {"text": "", "fontSize": 26, "bold": True, "alignment": align,
                                        "color": "#fde68a", "raycastTarget": False}}]}

    def icon(oid, anchor, pivot, pos):
        return {"id": oid, "name": oid, "parent": "display", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": anchor, "anchorMax": anchor, "pivot": pivot,
                                                 "anchoredPosition": pos, "sizeDelta": [48, 48]}},
            {"type": "Image", "fields": {"raycastTarget": False}}]}
    objs = [{"id": "display", "name": "Weapon Display", "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 6}},
        {"type": "vControlDisplayWeaponStandalone", "fields": {
            "rightIcon": {"ref": "RightIcon"}, "leftIcon": {"ref": "LeftIcon"},
            "rightText": {"ref": "RightText"}, "leftText": {"ref": "LeftText"}}}]},
        icon("RightIcon", [0, 1], [0, 1], [236, -96]), label("RightText", [0, 1], [0, 1], [292, -100], 3),
        icon("LeftIcon", [0, 1], [0, 1], [236, -146]), label("LeftText", [0, 1], [0, 1], [292, -150], 3)]
    write("weaponDisplay", "The held weapons' names (and icons, when they have one) at the top left, under "
          "the bars and beside the mini-map (which takes the corner below the bars): the right hand's, "
          "then the left hand's.", objs)


def hero_weapon_kit(bone_parent):
    """What a hero template needs to take weapons: equip points in the hands and holsters on the
    back and hip, each with its holster model and a sheathed copy of its weapon. Returns
    (objects, components); `bone_parent(name)` gives the id of a bone."""
    objs = [{"id": "rightHandEquip", "name": "RightHandEquip", "parent": bone_parent("RightHand"),
             "position": [0, -0.05, 0.02]},
            {"id": "leftHandEquip", "name": "LeftHandEquip", "parent": bone_parent("LeftHand"),
             "position": [0, -0.05, 0.02]}]

    def holster(hid, name, parent, pos, rot, item, point, holder_looks, weapon_looks):
        objs.append({"id": hid, "name": name, "parent": parent, "position": list(pos), "rotation": list(rot),
                     "components": [{"type": "vWeaponHolder", "fields": {
                         "equipPointName": point, "itemID": item, "holderObject": {"ref": hid + "Holder"},
                         "weaponObject": {"ref": hid + "Weapon"}, "equipDelayTime": 0.3}}]})
        objs.append({"id": hid + "Holder", "name": "Holder", "parent": hid, "active": False})
        objs.append({"id": hid + "Weapon", "name": "Holstered", "parent": hid, "active": False})
        objs.extend(holder_looks(hid + "Holder"))
        objs.extend(weapon_looks(hid + "Weapon"))

    chest = bone_parent("Chest")
    hips = bone_parent("Hips")
    # The sword across the back, hilt over the right shoulder.
    holster("swordHolster", "Sword Holster", chest, (0.05, 0.12, -0.16), (-130, 0, 25), SWORD_ID, "RightHandEquip",
            lambda p: [part(p + "Strap", "Strap", p, (0, 0, 0.45), (0.08, 0.03, 0.8), "box", "#451a03")],
            lambda p: sword_looks(p))
    # The bat hanging at the left hip.
    holster("batHolster", "Bat Holster", hips, (-0.2, 0.02, -0.05), (100, 0, 0), BAT_ID, "RightHandEquip",
            lambda p: [part(p + "Loop", "Loop", p, (0, 0, 0.3), (0.12, 0.04, 0.12), "cylinder", "#451a03", (90, 0, 0))],
            lambda p: bat_looks(p))
    # The shield flat on the back.
    holster("shieldHolster", "Shield Holster", chest, (0, 0.1, -0.2), (0, 180, 0), SHIELD_ID, "LeftHandEquip",
            lambda p: [part(p + "Buckle", "Buckle", p, (0, 0, -0.02), (0.1, 0.1, 0.02), "box", "#451a03")],
            lambda p: shield_looks(p))
    comps = [{"type": "vCollectMeleeControl", "fields": {
        "rightHandler": {"defaultHandler": {"ref": "rightHandEquip"}},
        "leftHandler": {"defaultHandler": {"ref": "leftHandEquip"}},
        "controlDisplayPrefab": {"template": "weaponDisplay"}}},
        {"type": "vInventory"}]
    return objs, comps


# Placement helpers for the scene generators: each returns scene objects as keyword dicts for
# Scene.add (id, parent, template, position, rotation).
PROP_TEMPLATES = {"crate": "crate", "barrel": "barrel", "health": "healthPickup", "bonus": "healthBonus",
                  "spikes": "spikeTrap", "sword": "sword", "bat": "bat", "shield": "shield"}
# Resting height of a template's root above the ground (the shield stands on its rim).
REST_HEIGHT = {"sword": 0.04, "bat": 0.06, "shield": 0.33}


def main():
    crate()
    barrel()
    health("Health Pickup", {"type": "vHealthItem", "fields": {"value": 30}}, "#16a34a",
           "A green cross: 30 health for a hurt hero; a hero at full health is told so and it stays.")
    health("Health Bonus", {"type": "Increase_Health"}, "#eab308",
           "A gold cross: a bonus of 22 health that the next character to step (hero or enemy) takes.")
    spike_trap()
    weapons()
    weapon_display()


if __name__ == "__main__":
    main()


# Keep-outs for props placed in a level (metres).
PROP_START_CLEARANCE = 2.2     # the hero's first steps (weapons may lie this close)
PROP_ENEMY_CLEARANCE = 1.6
PROP_POINT_CLEARANCE = 1.8     # patrol points stand on clear navmesh with room for the agent
SPIKE_POINT_CLEARANCE = 3.5    # the trap's plate and spikes are level geometry: the mesh avoids them
PROP_SPACING = 1.6


def level_props(s, n, lid, lay):
    """A level's props, children of its root: a weapon (sword or bat, and a shield every third
    level) a few steps ahead of the start marker, crates and barrels around the arena, health
    pick-ups (one, two from level 10, three from level 15), and on every fourth level a spike trap. Drawn from a generator of their own, so
    the level's other layout stays as it was; returns the props placed as (kind, x, z)."""
    rng = __import__("random").Random(7000 + n)
    points = list(getattr(lay, "patrol").points) if getattr(lay, "patrol", None) else []
    placed = []

    def free(x, z, point_clearance, start_clearance):
        return (math.hypot(x - lay.start[0], z - lay.start[1]) >= start_clearance
                and max(abs(x), abs(z)) < 36
                and lay.clear_of_boxes(x, z, 1.0)
                and all(math.hypot(x - ex, z - ez) >= PROP_ENEMY_CLEARANCE for ex, ez in lay.enemies)
                and all(math.hypot(x - px, z - pz) >= point_clearance for px, pz in points)
                and (getattr(lay, "rescue", None) is None
                     or math.hypot(x - lay.rescue[0], z - lay.rescue[1]) >= 2.5)
                and all(math.hypot(x - px, z - pz) >= PROP_SPACING for _, px, pz in placed))

    def put(kind, *generators, point_clearance=PROP_POINT_CLEARANCE, start_clearance=PROP_START_CLEARANCE):
        """Tries each spot generator in turn (a crowded arena falls back to wider rings)."""
        for _ in range(300 * len(generators)):
            x, z = generators[_ // 300]()
            if free(x, z, point_clearance, start_clearance):
                yaw = rng.uniform(0, 360)
                oid = "%s%s%d" % (lid, kind.capitalize(), sum(1 for k, _, _ in placed if k == kind) + 1)
                s.add(oid, lid, template=PROP_TEMPLATES[kind],
                      position=[round(x, 2), REST_HEIGHT.get(kind, 0), round(z, 2)], rotation=[0, round(yaw, 1), 0])
                placed.append((kind, x, z))
                return True
        return False

    def ahead(lo, hi, side):
        def f():
            d, o = rng.uniform(lo, hi), rng.uniform(-side, side)
            return (lay.start[0] + lay.fwd[0] * d + lay.right[0] * o, lay.start[1] + lay.fwd[1] * d + lay.right[1] * o)
        return f

    def arena(lo, hi):
        def f():
            a = rng.uniform(0, 2 * math.pi)
            r = lay.radius * rng.uniform(lo, hi)
            return lay.world(r * math.sin(a), r * math.cos(a))
        return f

    put("sword" if n % 2 else "bat", ahead(2.5, 4.0, 1.5), ahead(2.5, 6.0, 3.0))
    if n % 3 == 0:
        put("shield", ahead(2.5, 4.5, 2.0), ahead(2.5, 6.0, 3.5))
    for i in range(2 + n % 3):
        put("barrel" if i % 2 else "crate", arena(0.6, 1.3), arena(0.9, 1.8))
    put("health", arena(0.3, 1.1), arena(0.8, 1.8), ahead(4.0, 7.0, 3.0))
    if n >= 10:
        put("health", arena(0.3, 1.1), arena(0.8, 1.8))
    if n % 4 == 0:
        put("spikes", arena(0.8, 1.4), arena(1.2, 2.0), point_clearance=SPIKE_POINT_CLEARANCE, start_clearance=6.0)
    if n >= 15:
        # The biggest gangs: a third kit (placed last, so that the props before it stand as they did).
        put("health", arena(0.3, 1.1), arena(0.8, 1.8))
    return placed
