#!/usr/bin/env python3
"""Writes the hero templates (one per shop hero: hero.json for the first, hero_<name>.json for
the rest) and the enemy template: a figure of primitives whose bone objects are named for the
humanoid bones, with the fighting parts on top. Bone objects keep scale 1 (their
children inherit it); each carries its look as a scaled child "... Mesh".

Run: python3 content/tools/figures.py content/templates
"""
import json, os, sys

OUT = sys.argv[1]

# bone, parent, local position, mesh kind, mesh scale, mesh offset, colour key
BONES = [
    ("Hips", None, (0, 0.95, 0), "box", (0.32, 0.2, 0.2), (0, 0, 0), "suit"),
    ("Spine", "Hips", (0, 0.1, 0), "box", (0.3, 0.2, 0.18), (0, 0.1, 0), "suit"),
    ("Chest", "Spine", (0, 0.2, 0), "box", (0.4, 0.3, 0.22), (0, 0.15, 0), "chest"),
    ("Head", "Chest", (0, 0.32, 0), "sphere", (0.24, 0.26, 0.24), (0, 0.12, 0), "skin"),
    ("LeftUpperArm", "Chest", (-0.25, 0.27, 0), "capsule", (0.11, 0.15, 0.11), (0, -0.14, 0), "suit"),
    ("LeftLowerArm", "LeftUpperArm", (0, -0.28, 0), "capsule", (0.09, 0.13, 0.09), (0, -0.13, 0), "suit"),
    ("LeftHand", "LeftLowerArm", (0, -0.26, 0), "box", (0.09, 0.1, 0.09), (0, -0.04, 0), "hands"),
    ("RightUpperArm", "Chest", (0.25, 0.27, 0), "capsule", (0.11, 0.15, 0.11), (0, -0.14, 0), "suit"),
    ("RightLowerArm", "RightUpperArm", (0, -0.28, 0), "capsule", (0.09, 0.13, 0.09), (0, -0.13, 0), "suit"),
    ("RightHand", "RightLowerArm", (0, -0.26, 0), "box", (0.09, 0.1, 0.09), (0, -0.04, 0), "hands"),
    ("LeftUpperLeg", "Hips", (-0.1, -0.05, 0), "capsule", (0.15, 0.21, 0.15), (0, -0.21, 0), "legs"),
    ("LeftLowerLeg", "LeftUpperLeg", (0, -0.42, 0), "capsule", (0.12, 0.2, 0.12), (0, -0.2, 0), "legs"),
    ("LeftFoot", "LeftLowerLeg", (0, -0.4, 0), "box", (0.1, 0.08, 0.24), (0, -0.04, 0.06), "boots"),
    ("RightUpperLeg", "Hips", (0.1, -0.05, 0), "capsule", (0.15, 0.21, 0.15), (0, -0.21, 0), "legs"),
    ("RightLowerLeg", "RightUpperLeg", (0, -0.42, 0), "capsule", (0.12, 0.2, 0.12), (0, -0.2, 0), "legs"),
    ("RightFoot", "RightLowerLeg", (0, -0.4, 0), "box", (0.1, 0.08, 0.24), (0, -0.04, 0.06), "boots"),
]

# The strike volumes hang off the hips, which the poses barely move, so a strike reaches the
# same spot in front of the fighter whether or not the figure is being posed.
# member body part, attack object name, position under Hips, box size, box centre
STRIKES = [
    ("RightLowerArm", "RightFist", (0.15, 0.35, 0.2), (0.35, 0.35, 0.7), (0, 0, 0.35)),
    ("LeftLowerArm", "LeftFist", (-0.15, 0.35, 0.2), (0.35, 0.35, 0.7), (0, 0, 0.35)),
    ("RightLowerLeg", "RightKick", (0.1, -0.55, 0.2), (0.3, 0.4, 0.7), (0, 0, 0.35)),
    ("LeftLowerLeg", "LeftKick", (-0.1, -0.55, 0.2), (0.3, 0.4, 0.7), (0, 0, 0.35)),
]


# Characters keep off layer 0, the level geometry: weapons recoil only from layer 0, and the
# follow camera's obstacle ray looks only at it, so a crowd behind the hero does not pull it in.
HERO_LAYER = 8
ENEMY_LAYER = 9
# The enemies' target sensors: a layer of their own, kept from meeting the enemies' layer.
SENSOR_LAYER = 10


def cid(name):
    return name[0].lower() + name[1:]


def figure(root_id, layer, colours, extras):
    objs = []
    for bone, parent, pos, mesh, scale, off, colour in BONES:
        objs.append({"id": cid(bone), "name": bone, "parent": cid(parent) if parent else root_id, "position": list(pos)})
        objs.append({"id": cid(bone) + "Mesh", "name": bone + " Mesh", "parent": cid(bone), "position": list(off),
                     "scale": list(scale), "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": colours[colour]}}]})
    for extra in extras:
        objs.append(extra)
    members = []
    for part, name, pos, size, centre in STRIKES:
        oid = cid(name)
        objs.append({"id": oid, "name": name, "parent": "hips", "position": list(pos),
                     "components": [{"type": "vMeleeAttackObject", "fields": {"hitBoxes": [{"ref": oid + "Box"}]}}]})
        objs.append({"id": oid + "Box", "name": name + " HitBox", "parent": oid, "position": list(centre),
                     "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": list(size)}},
                                    {"type": "vHitBox", "fields": {"damagePercentage": 100}}]})
        members.append({"transform": {"ref": cid(part)}, "bodyPart": part, "attackObject": {"ref": oid}, "isHuman": True})
    for o in objs:
        o.setdefault("layer", layer)
    return objs, members


COMMENT = ("A figure of primitives: bone objects named for the humanoid bones (scale 1, each with a scaled "
           "'... Mesh' child). The fists' and feet's attack objects and hit boxes hang off the Hips, which the "
           "poses barely move, so a strike reaches the same spot in front whether or not the figure is posed.")


def write(name, objects):
    lines = [json.dumps(o, separators=(", ", ": ")) for o in objects]
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write('{\n  "comment": ' + json.dumps(COMMENT) + ',\n  "objects": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n")


# The shop roster (content/tools/menus.py HEROES) gives each hero's stat fractions; the first
# hero, Stormcape, is the baseline whose fractions stand for the kit's own values.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from menus import HEROES  # noqa: E402
from props import hero_weapon_kit  # noqa: E402

BASE_HEALTH = 100    # Stormcape's maxHealth
BASE_DAMAGE = 10     # vMeleeManager's defaultDamage, which Stormcape keeps
BASE_SPRINT = 6.5    # vThirdPersonMotor's sprintSpeed, which Stormcape keeps

# Looks that the roster table does not give: chest shade, skin, emblem colour, and the pieces
# that tell the silhouettes apart (bone, name, local position, scale, mesh, colour key).
LOOKS = {
    "Stormcape": ("#1e40af", "#f1c27d", "#ffd166", []),
    "Voltra": ("#eab308", "#e0ac69", "#38bdf8", [
        ("head", "Visor", (0, 0.14, 0.11), (0.2, 0.06, 0.05), "box", "emblem"),
        ("head", "Crest", (0, 0.27, -0.02), (0.04, 0.1, 0.2), "box", "accent")]),
    "Ironclad": ("#4b5563", "#c68642", "#fbbf24", [
        ("leftUpperArm", "LeftPauldron", (-0.03, 0.02, 0), (0.2, 0.1, 0.2), "box", "accent"),
        ("rightUpperArm", "RightPauldron", (0.03, 0.02, 0), (0.2, 0.1, 0.2), "box", "accent"),
        ("chest", "Breastplate", (0, 0.15, 0.1), (0.44, 0.26, 0.06), "box", "chest")]),
    "Nightshade": ("#3b0764", "#f1c27d", "#a78bfa", [
        ("head", "Hood", (0, 0.13, -0.03), (0.28, 0.3, 0.27), "sphere", "accent"),
        ("head", "Mask", (0, 0.13, 0.1), (0.2, 0.06, 0.06), "box", "emblem")]),
    "Blaze": ("#c2410c", "#8d5524", "#fde047", [
        ("head", "Flame", (0, 0.3, -0.02), (0.14, 0.16, 0.14), "sphere", "accent"),
        ("head", "FlameTip", (0, 0.4, -0.04), (0.07, 0.1, 0.07), "sphere", "emblem")]),
}


def stats(health, damage, sprint):
    """Kit values for a hero's shop fractions, scaled from Stormcape's."""
    h0, d0, s0 = HEROES[0][3:6]
    return (round(BASE_HEALTH * health / h0), round(BASE_DAMAGE * damage / d0),
            round(BASE_SPRINT * (1 + sprint - s0), 2))


# Every hero's power parts: the eyes' laser (tag "Lazer", a box volume, hidden until power 3,
# on the powers' layer: it meets the damage zones only, so it pushes no one and blocks no probe)
# with its two beams, the gun of power 4 with its muzzle, the anchors powers 1 and 2 start
# from, the launcher of power 4's spent cells, and the foot jets shown in flight.
POWER_PARTS = [
    {"id": "lazer", "name": "Lazer", "tag": "Lazer", "parent": "head", "active": False, "layer": 2, "position": [0, 0.14, 0.1], "components": [{"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}}, {"type": "BoxCollider", "enabled": False, "fields": {"center": [0, 0, 4.75], "size": [0.6, 0.8, 8.5]}}]},
    {"id": "lazzerL", "name": "Beam L", "tag": "lazzer", "parent": "lazer", "position": [-0.06, 0, 0]},
    {"id": "lazzerLMesh", "name": "Beam Mesh", "parent": "lazzerL", "position": [0, 0, 4.5], "scale": [0.06, 0.06, 9], "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#ff1f3d"}}]},
    {"id": "lazzerLGlow", "name": "Beam Glow", "parent": "lazzerL", "position": [0, 0, 4.5], "scale": [0.025, 0.025, 9.02], "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#ffe4e6"}}]},
    {"id": "lazzerR", "name": "Beam R", "tag": "lazzer", "parent": "lazer", "position": [0.06, 0, 0]},
    {"id": "lazzerRMesh", "name": "Beam Mesh", "parent": "lazzerR", "position": [0, 0, 4.5], "scale": [0.06, 0.06, 9], "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#ff1f3d"}}]},
    {"id": "lazzerRGlow", "name": "Beam Glow", "parent": "lazzerR", "position": [0, 0, 4.5], "scale": [0.025, 0.025, 9.02], "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#ffe4e6"}}]},
    {"id": "gun", "name": "Gun", "tag": "gun", "parent": "rightHand", "active": False, "position": [0, -0.08, 0.08]},
    {"id": "gunBody", "name": "Gun Mesh", "parent": "gun", "position": [0, 0, 0.1], "scale": [0.07, 0.09, 0.3], "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#374151"}}]},
    {"id": "gunGrip", "name": "Grip Mesh", "parent": "gun", "position": [0, -0.08, -0.02], "scale": [0.06, 0.14, 0.07], "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#111827"}}]},
    {"id": "muzzle", "name": "Muzzle", "tag": "particle_Obj_4", "parent": "rightHand", "position": [0, -0.08, 0.45]},
    # Power 4's button also kicks a spent energy cell up out of the gun hand (the scene binds it).
    {"id": "shellPort", "name": "Shell Port", "parent": "hero", "position": [0.3, 1.3, 0.4], "components": [{"type": "LaunchEffect", "fields": {"thrust": 25, "Dir": [0, 1, 0], "FxPrefabLOW": {"template": "powerCasing"}, "FxPrefabHIGH": {"template": "powerCasingTrail"}}}]},
    {"id": "handAnchor", "name": "Power Hand", "tag": "particle_Obj_1", "parent": "rightHand", "position": [0, -0.1, 0]},
    {"id": "projectileAnchor", "name": "Projectile Start", "tag": "particle_Obj_2", "parent": "chest", "position": [0, 0.15, 0.7]},
    {"id": "jetL", "name": "Jet L", "tag": "part_1", "parent": "leftFoot", "position": [0, -0.2, -0.02], "scale": [0.1, 0.16, 0.1], "components": [{"type": "MeshRenderer", "fields": {"mesh": "capsule", "color": "#38bdf8"}}]},
    {"id": "jetR", "name": "Jet R", "tag": "part_2", "parent": "rightFoot", "position": [0, -0.2, -0.02], "scale": [0.1, 0.16, 0.1], "components": [{"type": "MeshRenderer", "fields": {"mesh": "capsule", "color": "#38bdf8"}}]},
]


def hero(entry):
    obj, display, _price, health, damage, sprint, _anim, suit, accent, build = entry
    chest, skin, emblem_colour, pieces = LOOKS[obj]
    colours = {"suit": suit, "chest": chest, "skin": skin, "hands": accent, "legs": suit, "boots": accent,
               "accent": accent, "emblem": emblem_colour}
    extras = []
    if build[3]:  # the shop draws no cape for a cape width of 0
        extras.append({"id": "cape", "name": "Cape", "parent": "chest", "position": [0, 0.05, -0.14],
                       "scale": [0.42, 0.85, 0.03],
                       "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": accent}}]})
    extras.append({"id": "emblem", "name": "Emblem", "parent": "chest", "position": [0, 0.17, 0.115],
                   "scale": [0.12, 0.12, 0.01],
                   "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": emblem_colour}}]})
    for bone, name, pos, scale, mesh, colour in pieces:
        extras.append({"id": cid(name), "name": name, "parent": bone, "position": list(pos), "scale": list(scale),
                       "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "color": colours[colour]}}]})
    kit_objects, kit_components = weapon_kit()
    body, members = figure("hero", HERO_LAYER, colours, extras + kit_objects)
    body = body + [dict(o) for o in POWER_PARTS]
    max_health, default_damage, sprint_speed = stats(health, damage, sprint)
    motor = {"maxHealth": max_health, "maxStamina": 200}
    if sprint_speed != BASE_SPRINT:
        motor["sprintSpeed"] = sprint_speed
    melee = {"Members": members}
    if default_damage != BASE_DAMAGE:
        melee["defaultDamage"] = {"value": default_damage}
    melee["hitProperties"] = {"hitDamageTags": ["Enemy", "Breakable"]}  # breakable props take hits too
    first = entry is HEROES[0]
    root = {"id": "hero", "name": "Hero" if first else display, "tag": "Player", "layer": HERO_LAYER, "components": [
        {"type": "Rigidbody", "fields": {"mass": 70, "angularDrag": 0.05, "interpolate": True}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "Animator", "fields": {"controller": "hero"}},
        {"type": "vThirdPersonController", "fields": motor},
        {"type": "vMeleeManager", "fields": melee},
        {"type": "vMeleeCombatInput"},
        {"type": "vRagdoll"},
        {"type": "vHitDamageParticle", "fields": {"defaultHitEffect": {"template": "bloodHit"}, "hit_sound": "hurt"}},
    ] + kit_components}
    write(template_name(entry), [root] + body)


def weapon_kit():
    """Equip points, holsters and the weapon pick-up control of every hero (content/tools/props.py)."""
    return hero_weapon_kit(cid)


def template_name(entry):
    # The first shop hero keeps the plain name the training ground and the tests use.
    return "hero" if entry is HEROES[0] else "hero_" + entry[0].lower()


def enemy():
    colours = {"suit": "#374151", "chest": "#1f2937", "skin": "#c68642", "hands": "#65a30d", "legs": "#4b5563",
               "boots": "#111827"}
    mask = {"id": "mask", "name": "Mask", "parent": "head", "position": [0, 0.14, 0.1], "scale": [0.2, 0.07, 0.06],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#111827"}}]}
    bar = [
        {"id": "healthBar", "name": "HealthBar", "parent": "enemy", "position": [0, 2.1, 0], "components": [
            {"type": "v_SpriteHealth", "fields": {"healthSlider": {"ref": "barHealth"}, "damageDelay": {"ref": "barDelay"},
                                                  "smoothDamageDelay": 1, "damageCounter": {"ref": "barCounter"},
                                                  "damageCounterTimer": 1.5}}]},
        # A light rim behind the bar keeps it readable against dark suits and the night sky.
        {"id": "barOutline", "name": "Outline", "parent": "healthBar", "position": [0, 0, -0.008],
         "scale": [0.9, 0.18, 0.01],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#f8fafc"}}], "layer": 9},
        {"id": "barBack", "name": "Back", "parent": "healthBar", "scale": [0.84, 0.12, 0.02],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#111827"}}]},
        {"id": "barDelay", "name": "Delay", "parent": "healthBar", "position": [0, 0, 0.012],
         "components": [{"type": "v_BarSlider", "fields": {"maxValue": 100, "value": 100, "fullWidth": 0.8, "fill": {"ref": "barDelayFill"}}}]},
        {"id": "barDelayFill", "name": "Delay Fill", "parent": "barDelay", "scale": [0.8, 0.08, 0.01],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#fde68a"}}]},
        {"id": "barHealth", "name": "Health", "parent": "healthBar", "position": [0, 0, 0.024],
         "components": [{"type": "v_BarSlider", "fields": {"maxValue": 100, "value": 100, "fullWidth": 0.8, "fill": {"ref": "barHealthFill"}}}]},
        {"id": "barHealthFill", "name": "Health Fill", "parent": "barHealth", "scale": [0.8, 0.08, 0.01],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#ff4d4d"}}]},
        {"id": "barCounter", "name": "DamageCounter", "parent": "healthBar", "position": [0.55, 0, 0],
         "components": [{"type": "Text", "fields": {"text": "", "fontSize": 24, "color": "#fde68a", "bold": True}}]},
        {"id": "sensor", "name": "Sensor", "parent": "enemy", "position": [0, 1, 0], "layer": SENSOR_LAYER,
         "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 5}},
                        {"type": "v_AISphereSensor"}]},
    ]
    body, members = figure("enemy", ENEMY_LAYER, colours, [mask] + bar)
    root = {"id": "enemy", "name": "Enemy", "tag": "Enemy", "layer": ENEMY_LAYER, "components": [
        {"type": "Rigidbody", "fields": {"mass": 70, "constraints": 112, "interpolate": True}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "Animator", "fields": {"controller": "enemy"}},
        {"type": "NavMeshAgent", "fields": {"speed": 0.5, "acceleration": 8, "angularSpeed": 360, "radius": 0.35,
                                            "height": 1.8, "stoppingDistance": 0.8}},
        {"type": "v_AIController", "fields": {"maxHealth": 100, "chanceToRoll": 0.05, "chanceToBlockAttack": 0.2,
                                              "deathBy": 1, "maxDetectDistance": 6, "rollSpeed": 3.5}},
        {"type": "vMeleeManager", "fields": {"Members": members, "defaultDamage": {"value": 8},
                                             "hitProperties": {"hitDamageTags": ["Player"]}}},
        {"type": "vRagdoll", "fields": {"standUpDelay": 3}},
        {"type": "vHitDamageParticle", "fields": {"defaultHitEffect": {"template": "bloodHit"}, "hit_sound": "punch"}},
    ]}
    write("enemy", [root] + body)



if __name__ == "__main__":
    for h in HEROES:
        hero(h)
    enemy()
