#!/usr/bin/env python3
"""Writes the hero and enemy templates: a figure of primitives whose bone objects are named
for the humanoid bones, with the fighting parts on top. Bone objects keep scale 1 (their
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
        o["layer"] = layer
    return objs, members


COMMENT = ("A figure of primitives: bone objects named for the humanoid bones (scale 1, each with a scaled "
           "'... Mesh' child). The fists' and feet's attack objects and hit boxes hang off the Hips, which the "
           "poses barely move, so a strike reaches the same spot in front whether or not the figure is posed.")


def write(name, objects):
    lines = [json.dumps(o, separators=(", ", ": ")) for o in objects]
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write('{\n  "comment": ' + json.dumps(COMMENT) + ',\n  "objects": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n")


def hero():
    colours = {"suit": "#1d4ed8", "chest": "#1e40af", "skin": "#f1c27d", "hands": "#e63946", "legs": "#1d4ed8",
               "boots": "#e63946"}
    cape = {"id": "cape", "name": "Cape", "parent": "chest", "position": [0, 0.05, -0.14], "scale": [0.42, 0.85, 0.03],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#e63946"}}]}
    emblem = {"id": "emblem", "name": "Emblem", "parent": "chest", "position": [0, 0.17, 0.115], "scale": [0.12, 0.12, 0.01],
              "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#ffd166"}}]}
    body, members = figure("hero", HERO_LAYER, colours, [cape, emblem])
    root = {"id": "hero", "name": "Hero", "tag": "Player", "layer": HERO_LAYER, "components": [
        {"type": "Rigidbody", "fields": {"mass": 70, "angularDrag": 0.05, "interpolate": True}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "Animator", "fields": {"controller": "hero"}},
        {"type": "vThirdPersonMotor", "fields": {"maxHealth": 100, "maxStamina": 200}},
        {"type": "vMeleeManager", "fields": {"Members": members, "hitProperties": {"hitDamageTags": ["Enemy"]}}},
        {"type": "vMeleeCombatInput"},
        {"type": "vRagdoll"},
        {"type": "vHitDamageParticle", "fields": {"defaultHitEffect": {"template": "bloodHit"}, "hit_sound": "hurt"}},
    ]}
    write("hero", [root] + body)


if __name__ == "__main__":
    hero()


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
        {"id": "barBack", "name": "Back", "parent": "healthBar", "scale": [0.84, 0.12, 0.02],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#111827"}}]},
        {"id": "barDelay", "name": "Delay", "parent": "healthBar", "position": [0, 0, 0.012],
         "components": [{"type": "v_BarSlider", "fields": {"maxValue": 100, "value": 100, "fullWidth": 0.8, "fill": {"ref": "barDelayFill"}}}]},
        {"id": "barDelayFill", "name": "Delay Fill", "parent": "barDelay", "scale": [0.8, 0.08, 0.01],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#fde68a"}}]},
        {"id": "barHealth", "name": "Health", "parent": "healthBar", "position": [0, 0, 0.024],
         "components": [{"type": "v_BarSlider", "fields": {"maxValue": 100, "value": 100, "fullWidth": 0.8, "fill": {"ref": "barHealthFill"}}}]},
        {"id": "barHealthFill", "name": "Health Fill", "parent": "barHealth", "scale": [0.8, 0.08, 0.01],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#dc2626"}}]},
        {"id": "barCounter", "name": "DamageCounter", "parent": "healthBar", "position": [0.55, 0, 0],
         "components": [{"type": "Text", "fields": {"text": "", "fontSize": 24, "color": "#fde68a", "bold": True}}]},
        {"id": "sensor", "name": "Sensor", "parent": "enemy", "position": [0, 1, 0], "components": [
            {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 5}},
            {"type": "v_AISphereSensor"}]},
    ]
    body, members = figure("enemy", ENEMY_LAYER, colours, [mask] + bar)
    root = {"id": "enemy", "name": "Enemy", "tag": "Enemy", "layer": ENEMY_LAYER, "components": [
        {"type": "Rigidbody", "fields": {"mass": 70, "constraints": 112, "interpolate": True}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}},
        {"type": "Animator", "fields": {"controller": "enemy"}},
        {"type": "NavMeshAgent", "fields": {"speed": 3, "acceleration": 8, "angularSpeed": 360, "radius": 0.35,
                                            "height": 1.8, "stoppingDistance": 0.8}},
        {"type": "v_AIController", "fields": {"maxHealth": 100, "chanceToRoll": 0.05, "chanceToBlockAttack": 0.2,
                                              "deathBy": 1, "maxDetectDistance": 6}},
        {"type": "vMeleeManager", "fields": {"Members": members, "defaultDamage": {"value": 8},
                                             "hitProperties": {"hitDamageTags": ["Player"]}}},
        {"type": "vRagdoll", "fields": {"standUpDelay": 3}},
        {"type": "vHitDamageParticle", "fields": {"defaultHitEffect": {"template": "bloodHit"}, "hit_sound": "punch"}},
    ]}
    write("enemy", [root] + body)


enemy()
