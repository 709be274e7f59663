#!/usr/bin/env python3
"""Writes the play scene "5. MainScene": the arena, the camera, the five heroes (all switched
off: the level controller switches on the one bought), twenty level roots (each with its
level_setting, start marker, enemies, their patrol areas and a few boxes of its own; also
switched off), the HUD, the touch controls, the panels and the sounds.

Run it from anywhere:
    python3 content/tools/mainscene.py
Levels share one ground: only one root is ever active. Each level's arena has a shape of its
own (mainscene_layouts.py); the rest of the layout comes from a generator seeded by the level
number, so a re-run writes the same file.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import carform  # noqa: E402
from menus import HEROES, Scene, button, call, image, rect, stretch, text  # noqa: E402
import mainscene_objectives  # noqa: E402
from mainscene_layouts import LAYOUTS, lay_out  # noqa: E402
from props import level_props  # noqa: E402

LEVELS = 20
HERO_TEMPLATES = ["hero"] + ["hero_" + h[0].lower() for h in HEROES[1:]]
CONTROLLER = "controller"
GC = "vGameController"

# Enemies keep this far from the start marker: their sensors reach 5 m and the instructions
# panel is up while game time runs, so nobody may be in reach before the player continues.
MIN_START_DISTANCE = 8.0
ENEMY_SPACING = 1.6   # metres between enemies
BOX_CLEARANCE = 0.7   # metres between a box's footprint and an enemy or the start marker

# Patrol points. An enemy on its beat must not come into sight of the hero waiting on the
# start marker (sensor 6 m, arrival radius up to 1.8 m, and some room to spare), and a point
# needs room around it for the agent (radius 0.35 m) to stand on the mesh, not against a box.
PATROL_START_DISTANCE = 10.0
POINT_CLEARANCE = 1.2
WAYPOINT_SPACING = 2.5  # metres between the waypoints of one area, so a beat is a walk
# timeToStay of every point, drawn in this range. The enemy counts a stay down by one frame
# time per pass of its patrol routine (a pass every 0.15 s or so), so at 60 frames a second
# one second of stay keeps it there for about nine: these stand about 1 to 3 s.
STAY = (0.12, 0.35)


# The enemies each level starts with: never fewer than the level before, and a level without a
# second wave follows one with a wave by at least that wave, so the kill targets never fall.
ENEMY_COUNTS = {1: 3, 2: 3, 3: 3, 4: 3, 5: 3, 6: 3, 7: 5, 8: 5, 9: 7, 10: 7, 11: 7, 12: 7, 13: 9, 14: 11, 15: 11,
                16: 11, 17: 12, 18: 12, 19: 13, 20: 13}


def mission_time(enemies, n):
    """75 s and a share per enemy that shrinks from 20 s in level 1 to 10 s in level 20: with the
    lasers hurting everywhere the bot, a quick player, used under a fifth of the clock on every
    level, so the late levels leave less to spare."""
    return 75 + (20 - 10 * (n - 1) // (LEVELS - 1)) * enemies


def r2(v):
    return round(v, 2)


def yaw_of(dx, dz):
    # Positive yaw turns +z toward +x.
    return math.degrees(math.atan2(dx, dz)) % 360


class Layout:
    """One level's frame: the start marker, the arena the enemies stand in, and its boxes."""

    def __init__(self, n):
        self.rng = random.Random(1000 + n)
        self.count = ENEMY_COUNTS[n]
        angle = math.radians(n * 137.5)
        self.start = (12 * math.sin(angle), 12 * math.cos(angle))
        # Face the middle of the map, turned by the level's own amount so arenas do not line up.
        _, _, size, _, turn = LAYOUTS[n]
        fx, fz = -self.start[0], -self.start[1]
        turn = math.radians(turn)
        fx, fz = fx * math.cos(turn) + fz * math.sin(turn), -fx * math.sin(turn) + fz * math.cos(turn)
        length = math.hypot(fx, fz)
        self.fwd = (fx / length, fz / length)
        self.right = (self.fwd[1], -self.fwd[0])
        self.yaw = yaw_of(*self.fwd)
        # Wide enough for the enemies, wider where the level's shape builds into the arena.
        self.radius = (2.5 + 0.35 * self.count) * size
        distance = MIN_START_DISTANCE + 3.5 + self.radius
        self.centre = (self.start[0] + self.fwd[0] * distance, self.start[1] + self.fwd[1] * distance)
        self.boxes = []    # (name, x, z, width, height, depth, yaw, y, colour)
        self.enemies = []  # (x, z)

    def world(self, lx, lz):
        """Arena-local (x right, z away from the start) to world x, z."""
        return (self.centre[0] + self.right[0] * lx + self.fwd[0] * lz,
                self.centre[1] + self.right[1] * lx + self.fwd[1] * lz)

    def box(self, name, lx, lz, size, colour, turn=0.0, y=None):
        x, z = self.world(lx, lz)
        w, h, d = size
        self.boxes.append((name, x, z, w, h, d, (self.yaw + turn) % 360, h / 2 if y is None else y, colour))

    def clear_of_boxes(self, x, z, clearance=BOX_CLEARANCE):
        return all(footprint_distance(b, x, z) >= clearance for b in self.boxes)

    def place_enemies(self):
        tries = 0
        while len(self.enemies) < self.count:
            tries += 1
            assert tries < 10000, "no room for the enemies"
            a = self.rng.uniform(0, 2 * math.pi)
            r = self.radius * math.sqrt(self.rng.uniform(0, 1))
            x, z = self.world(r * math.sin(a), r * math.cos(a))
            if math.hypot(x - self.start[0], z - self.start[1]) < MIN_START_DISTANCE:
                continue
            if any(math.hypot(x - ex, z - ez) < ENEMY_SPACING for ex, ez in self.enemies):
                continue
            if not self.clear_of_boxes(x, z):
                continue
            self.enemies.append((x, z))


def footprint_distance(b, x, z):
    """Metres from (x, z) to the box's footprint on the ground (0 inside it)."""
    _, bx, bz, w, _, d, yaw, _, _ = b
    y = math.radians(yaw)
    px, pz = x - bx, z - bz
    lx = px * math.cos(y) - pz * math.sin(y)  # along the box's own x (its right)
    lz = px * math.sin(y) + pz * math.cos(y)  # along its own z
    return math.hypot(max(abs(lx) - w / 2, 0), max(abs(lz) - d / 2, 0))


def crates(lay, pal, k):
    for i in range(k):
        a = lay.rng.uniform(0, 2 * math.pi)
        r = lay.rng.uniform(lay.radius * 0.5, lay.radius + 2)
        s = r2(lay.rng.uniform(0.8, 1.4))
        lx, lz = r * math.sin(a), r * math.cos(a)
        lay.box("Crate %d" % (i + 1), lx, lz, (s, s, s), pal["crate"], lay.rng.uniform(0, 90))
        if i == 0:  # one stacked crate per level
            t = r2(s * 0.7)
            lay.box("Crate %d Top" % (i + 1), lx, lz, (t, t, t), pal["crateTop"], lay.rng.uniform(0, 90), y=s + t / 2)


def build_layout(n):
    lay = Layout(n)
    pal = lay_out(lay, n)
    crates(lay, pal, 1 + n % 3)
    # The start marker needs room too (the hero's capsule and the camera behind it).
    assert lay.clear_of_boxes(*lay.start, clearance=1.5), n
    lay.place_enemies()
    return lay


class Patrol:
    """One level's beats: the enemies split by bearing into groups of up to three, each with an
    area of its own in its part of the arena; some waypoints hold sub points. Every point takes
    one visitor at a time (two agents cannot both stand on one spot: they would shove each other
    there for good), so an area has a waypoint more than its group has enemies, or the last to
    arrive finds every point taken and keeps turning away. Drawn from a generator of its own, so
    the layout above stays as it was."""

    def __init__(self, lay, n):
        self.lay = lay
        self.rng = random.Random(5000 + n)
        self.points = []  # (x, z) of every point placed so far, waypoints and sub points
        self.areas = []   # [{"enemies": [index], "waypoints": [wp]}]; wp: x, z, stay, radius, subs, random
        count = lay.count
        groups = (count + 2) // 3
        bearing = sorted(range(count), key=lambda i: self.local_angle(*lay.enemies[i]))
        turn = self.rng.randrange(count)  # where the first group starts around the arena
        bearing = bearing[turn:] + bearing[:turn]
        for g in range(groups):
            members = bearing[g * count // groups:(g + 1) * count // groups]
            self.areas.append({"enemies": members, "waypoints": self.beat(members, groups)})

    def local_angle(self, x, z):
        # Bearing around the arena's centre in its own frame (0 away from the start).
        dx, dz = x - self.lay.centre[0], z - self.lay.centre[1]
        lx = dx * self.lay.right[0] + dz * self.lay.right[1]
        lz = dx * self.lay.fwd[0] + dz * self.lay.fwd[1]
        return math.atan2(lx, lz) % (2 * math.pi)

    def free(self, x, z, spacing):
        lay = self.lay
        return (math.hypot(x - lay.start[0], z - lay.start[1]) >= PATROL_START_DISTANCE
                and lay.clear_of_boxes(x, z, POINT_CLEARANCE)
                and max(abs(x), abs(z)) < 37
                and (lay.rescue is None or math.hypot(x - lay.rescue[0], z - lay.rescue[1]) >= RESCUE_CLEARANCE)
                and all(math.hypot(x - px, z - pz) >= spacing for px, pz in self.points))

    def pick(self, near, reach, spacing, within=None):
        """A free point within `reach` of `near` (and inside the arena when `within`)."""
        for _ in range(400):
            a = self.rng.uniform(0, 2 * math.pi)
            r = reach * math.sqrt(self.rng.uniform(0, 1))
            x, z = near[0] + r * math.sin(a), near[1] + r * math.cos(a)
            if within and math.hypot(x - self.lay.centre[0], z - self.lay.centre[1]) > within:
                continue
            if self.free(x, z, spacing):
                self.points.append((x, z))
                return x, z
        return None

    def beat(self, members, groups):
        lay, rng = self.lay, self.rng
        # The group's own part of the arena: around the middle of its members.
        gx = sum(lay.enemies[i][0] for i in members) / len(members)
        gz = sum(lay.enemies[i][1] for i in members) / len(members)
        wanted = len(members) + 1 + (rng.random() < 0.4)
        waypoints = []
        # Closely packed arenas leave less room: the spacing gives way before the count does.
        for spacing, reach in [(WAYPOINT_SPACING, 0.8), (WAYPOINT_SPACING, 1.0), (2.0, 1.2), (1.6, 1.5), (1.6, 2.0), (1.4, 3.0)]:
            while len(waypoints) < wanted:
                p = self.pick((gx, gz), lay.radius * (1.0 if groups == 1 else reach), spacing,
                              within=lay.radius + 0.5)
                if not p:
                    break
                waypoints.append(p)
        assert len(waypoints) > len(members), "no room for a beat"
        waypoints = waypoints[:wanted]
        # The route: around the group's middle, or crossing back and forth.
        if rng.random() < 0.6:
            waypoints.sort(key=lambda p: math.atan2(p[0] - gx, p[1] - gz))
        out = []
        for x, z in waypoints:
            subs = []
            if rng.random() < 0.4:
                for _ in range(rng.randint(2, 3)):
                    q = self.pick((x, z), 2.2, 1.2)
                    if q:
                        subs.append((q[0], q[1], r2(rng.uniform(*STAY))))
                if len(subs) < 2:
                    subs = []
            # A wide arrival radius: a patroller held off by the one standing there still learns
            # that the point is taken, and turns to another.
            out.append({"x": x, "z": z, "stay": r2(rng.uniform(*STAY)), "radius": r2(rng.uniform(1.4, 1.8)),
                        "subs": subs, "random": rng.random() < 0.5})
        return out


def patrol(s, lid, lay, n):
    """The level's waypoint areas (children of the level root); returns each enemy's area id
    and whether it picks its waypoints at random, and the plan (for the -v table)."""
    plan = Patrol(lay, n)
    orders = {}
    for a, area in enumerate(plan.areas):
        aid = "%sArea%d" % (lid, a + 1)
        wids = []
        ax = sum(w["x"] for w in area["waypoints"]) / len(area["waypoints"])
        az = sum(w["z"] for w in area["waypoints"]) / len(area["waypoints"])
        s.add(aid, lid, name="Patrol Area %d" % (a + 1), position=[r2(ax), 0, r2(az)],
              components=[{"type": "vWaypointArea", "fields": {"waypoints": [{"ref": "%sWaypoint%d" % (aid, w + 1)}
                                                                             for w in range(len(area["waypoints"]))]}}])
        for w, wp in enumerate(area["waypoints"]):
            wid = "%sWaypoint%d" % (aid, w + 1)
            wids.append(wid)
            wx, wz = r2(wp["x"]), r2(wp["z"])
            sids = ["%sSub%d" % (wid, k + 1) for k in range(len(wp["subs"]))]
            fields = {"timeToStay": wp["stay"], "maxVisitors": 1, "areaRadius": wp["radius"]}
            if sids:
                fields["subPoints"] = [{"ref": i} for i in sids]
                fields["randomPatrolPoint"] = wp["random"]
            s.add(wid, aid, name="Waypoint %d" % (w + 1), position=[r2(wx - r2(ax)), 0, r2(wz - r2(az))],
                  components=[{"type": "vWaypoint", "fields": fields}])
            for k, (sx, sz, stay) in enumerate(wp["subs"]):
                s.add(sids[k], wid, name="Point %d" % (k + 1), position=[r2(r2(sx) - wx), 0, r2(r2(sz) - wz)],
                      components=[{"type": "vPoint", "fields": {"timeToStay": stay, "maxVisitors": 1}}])
        # One of the group walks the beat in order, the others pick waypoints from their bags:
        # patrollers that all walked the same order would queue behind each other.
        walker = plan.rng.choice(area["enemies"])
        for i in area["enemies"]:
            orders[i] = (aid, i != walker)
    return orders, plan


def level(s, n):
    lay = build_layout(n)
    lid = "level%d" % n
    sid = lid + "Start"
    s.add(lid, name="Level %d" % n, active=False, components=[
        {"type": "level_setting", "fields": {"enemies": lay.count, "mission_time": mission_time(lay.count, n),
                                             "Position": {"ref": sid}}}])
    s.add(sid, lid, name="Start", position=[r2(lay.start[0]), 0, r2(lay.start[1])], rotation=[0, r2(lay.yaw), 0])
    # The rescue beacon's spot is chosen first, so that the patrols keep clear of it.
    lay.rescue = rescue_spot(lay, n) if n in RESCUE_LEVELS else None
    for i, (x, z) in enumerate(lay.enemies):
        s.add(lid + "Enemy%d" % (i + 1), lid, template="enemy", name="Enemy %d" % (i + 1),
              position=[r2(x), 0, r2(z)], rotation=[0, r2(yaw_of(lay.start[0] - x, lay.start[1] - z)), 0],
              components=[{"type": "v_AIController", "fields": {}}])
    for i, (name, x, z, w, h, d, yaw, y, colour) in enumerate(lay.boxes):
        s.add(lid + "Box%d" % (i + 1), lid, name=name, position=[r2(x), r2(y), r2(z)], rotation=[0, r2(yaw), 0],
              scale=[r2(w), r2(h), r2(d)],
              components=[{"type": "BoxCollider"}, {"type": "MeshRenderer", "fields": {"mesh": "box", "color": colour}}])
    return lid, lay


def world_objects(s):
    s.add("ground", name="Ground", position=[0, -0.5, 0], scale=[80, 1, 80], components=[
        {"type": "BoxCollider"}, {"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#4d7c0f"}}])
    # A border so the arena reads as a place, not an edge of the world.
    for i, (x, z, w, d) in enumerate([(0, 39.5, 80, 1), (0, -39.5, 80, 1), (39.5, 0, 1, 78), (-39.5, 0, 1, 78)]):
        s.add("border%d" % i, name="Border", position=[x, 1, z], scale=[w, 2, d], components=[
            {"type": "BoxCollider"}, {"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#57534e"}}])
    s.add("pivot", name="Camera Pivot", components=[
        {"type": "vCameraPivot", "fields": {"followCamera": {"ref": "camera"}}}])
    s.add("camera", name="Main Camera", tag="MainCamera", position=[0, 2.2, -4.5], rotation=[10.0806, 0, 0],
          components=[
              {"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 300,
                                            "backgroundColor": "#7dd3fc"}},
              {"type": "AudioListener"},
              {"type": "SmoothCameraAdvanced", "fields": {
                  "lookAtOffset": [0, 1.4, 0], "distance": {"current": 4.5, "min": 1.5, "max": 8},
                  "height": {"current": 2.2, "min": 1, "max": 5}, "panY": {"current": 0, "min": 0, "max": 2},
                  "damping": 8, "bumper": {"collisionType": 1, "distanceCheck": 5, "newCameraHeight": 1,
                                           "offset": [0, 1.4, 0], "layerMask": 1}}}])
    # The celebration hangs in front of the camera, so it is in view wherever the hero won.
    s.add("particles", "camera", name="Celebration", active=False, position=[0, 0, 3])
    colours = ["#fde047", "#f472b6", "#22d3ee", "#a3e635", "#fb923c", "#ffffff", "#facc15", "#c084fc"]
    rng = random.Random(7)
    for i in range(16):
        c = colours[i % len(colours)]
        s.add("confetti%d" % i, "particles", name="Confetti", position=[r2(rng.uniform(-1.8, 1.8)),
                                                                         r2(rng.uniform(-0.4, 1.1)),
                                                                         r2(rng.uniform(-0.3, 0.8))],
              rotation=[r2(rng.uniform(0, 90)), r2(rng.uniform(0, 90)), 0],
              scale=[0.09, 0.09, 0.09] if i % 2 else [0.12, 0.03, 0.07],
              components=[{"type": "MeshRenderer", "fields": {"mesh": "sphere" if i % 2 else "box", "color": c}}])


def sounds(s):
    for sid, name, clip, extra in [("winSound", "Win Sound", "victory", {}),
                                   ("failSound", "Fail Sound", "defeat", {}),
                                   ("music", "Background Music", "music_mission",
                                    {"loop": True, "volume": 0.6, "group": "music"})]:
        fields = {"clip": clip, "playOnAwake": False}
        fields.update(extra)
        s.add(sid, name=name, components=[{"type": "AudioSource", "fields": fields}])


def label(t, size, colour, bold=False, align=4):
    """Text that lets the pointer through to what lies below it."""
    c = text(t, size, colour, bold, align)
    c["fields"]["raycastTarget"] = False
    return c


def gc(op, arg=None):
    return call(CONTROLLER, GC, op, arg)


def panel_canvas(s, id, name, order, box, title, title_colour, active=False):
    """A canvas whose dim backdrop covers the screen and takes the pointer, with a box in the middle."""
    s.add(id, name=name, active=active, components=[{"type": "Canvas", "fields": {"sortingOrder": order}}])
    s.add(id + "Dim", id, [stretch(), image("#00000099")], name="Backdrop")
    s.add(id + "Box", id, [rect((0, 0), box), image("#111827f2")], name="Box")
    s.add(id + "Title", id + "Box", [rect((0, box[1] / 2 - 60), (box[0] - 40, 80)),
                                     text(title, 52, title_colour, True)], name="Title")
    return id + "Box"


def hud(s):
    # The goal line (defeated / target, the key) takes the place of the plain kill counter.
    s.add("hud", template="hud", overrides=[{"path": "Kills", "active": False}, {"path": "Goal", "active": True}])
    s.add("gameUi", name="Game UI", components=[{"type": "Canvas", "fields": {"sortingOrder": 7}}])
    s.add("timerBack", "gameUi", [rect((0, -22), (190, 58), (0.5, 1), pivot=(0.5, 1)),
                                  image("#111827b0", raycastTarget=False)], name="TimerBack")
    s.add("timer", "timerBack", [stretch(), label("00:00", 40, "#ffffff", True)], name="Timer")
    # Top right, left of the kill and coin counters, clear of the look stick.
    s.add("pauseBtn", "gameUi", [rect((-340, -24), (64, 64), (1, 1), pivot=(1, 1)), image("#374151d0"),
                                 {"type": "Button", "fields": {"onClick": [gc("pause")]}}], name="PauseButton")
    s.add("pauseBtnLabel", "pauseBtn", [stretch(), text("II", 32, "#ffffff", True)], name="Label")


def touch_controls(s):
    s.add("touch", template="touchControls")
    # Single buttons the end sequences hide one by one; they live with the other controls so
    # they come and go with them too.
    for bid, name, caption, input_, amin, pos, size, colour in [
            ("sprintBtn", "Sprint Button", "SPRINT", "Sprint", (0, 0), (110, 360), 100, "#0891b2a0")]:
        s.add(bid, "touch", [rect(pos, (size, size), amin), image(colour),
                             {"type": "TouchButton", "fields": {"input": input_}}], name=name)
        s.add(bid + "Label", bid, [stretch(), label(caption, 18, "#ffffff", True)], name="Label")
    # The powers, their controller and the flight buttons, lit by the hero's controller.
    s.add("abilities", template="abilityControls")
    s.objects.extend(carform.car_objects(None, "camera", "touch"))


def panels(s, statements):
    box = panel_canvas(s, "instructions", "Instruction_Pannel", 20, (860, 520), "MISSION", "#ffd166", active=True)
    # The level's statement types in here, top down, so its lines do not jump as they fill.
    s.add("instructionsText", box, [rect((0, 75), (780, 150)), text("", 32, "#f3f4f6", True, 1),
                                    {"type": "MissonStatements", "fields": {
                                        "missionStatements": statements, "tik": {"ref": TIK}}}],
          name="Objective")
    s.add("instructionsControls", box, [rect((0, -78), (780, 130)), text(
        "Move: W A S D or the left stick     Look: mouse or the right stick\n"
        "Attack: J or left click     Strong: K     Block: L or right click\n"
        "Jump: Space     Sprint: Shift     Roll: C     Powers: 1 2 3 4\n"
        "Fly: jump, then F     Climb: Space or R     Descend: Q     Pause: the II button", 22, "#cbd5e1")], name="Controls")
    button(s, "continueBtn", box, "CONTINUE", (0, -195), (300, 84), "#2a9d8f", [gc("Continue")], font=38,
           name="Continue")

    box = panel_canvas(s, "missionComplete", "canvas_MC", 20, (780, 440), "MISSION COMPLETE", "#ffd166")
    s.add("gainLabel", box, [rect((-110, 50), (360, 60)), text("COINS EARNED", 34, "#e5e7eb", True, 5)],
          name="GainLabel")
    s.add("scoreGain", box, [rect((170, 50), (200, 60)), text("0", 44, "#facc15", True, 3)], name="Score_Gain")
    for i, (bid, label, op, colour) in enumerate([("nextBtn", "NEXT", "Next_Level", "#2a9d8f"),
                                                  ("mcRestartBtn", "RESTART", "Restart", "#e76f51"),
                                                  ("mcHomeBtn", "HOME", "home", "#4a4e69")]):
        button(s, bid, box, label, (-240 + 240 * i, -110), (210, 80), colour, [gc(op)], font=32, name=label.title())

    box = panel_canvas(s, "missionFailed", "canvas_failed", 20, (780, 440), "MISSION FAILED", "#fca5a5")
    s.add("failLabel", box, [rect((-110, 50), (360, 60)), text("SCORE", 34, "#e5e7eb", True, 5)], name="ScoreLabel")
    # A gap of 20 between the right-aligned label and the left-aligned number: "SCORE  300".
    s.add("scoreFailed", box, [rect((190, 50), (200, 60)), text("0", 44, "#facc15", True, 3)], name="Score_failed")
    for i, (bid, label, op, colour) in enumerate([("failRestartBtn", "RESTART", "Restart", "#e76f51"),
                                                  ("failHomeBtn", "HOME", "home", "#4a4e69"),
                                                  ("failRateBtn", "RATE", "rate", "#6d597a")]):
        button(s, bid, box, label, (-240 + 240 * i, -110), (210, 80), colour, [gc(op)], font=32, name=label.title())

    box = panel_canvas(s, "pausePanel", "canvas_Pause", 20, (520, 640), "PAUSED", "#ffd166")
    for i, (bid, label, op, colour) in enumerate([("resumeBtn", "RESUME", "resume", "#2a9d8f"),
                                                  ("pauseRestartBtn", "RESTART", "Restart", "#e76f51"),
                                                  ("pauseHomeBtn", "HOME", "home", "#4a4e69"),
                                                  ("pauseRateBtn", "RATE", "rate", "#6d597a"),
                                                  ("quitBtn", "QUIT", "exit", "#33415c")]):
        button(s, bid, box, label, (0, 140 - 92 * i), (320, 74), colour, [gc(op)], font=32, name=label.title())

    box = panel_canvas(s, "ratePanel", "rate_pannel", 30, (680, 360), "Enjoying Stormcape?", "#ffd166")
    s.add("rateBody", box, [rect((0, 30), (600, 70)), text("A rating helps other heroes find the game.", 28,
                                                          "#e5e7eb")], name="Body")
    button(s, "rateNowBtn", box, "RATE NOW", (-150, -100), (260, 80), "#2a9d8f", [gc("Rate_now")], font=32,
           name="RateNow")
    # Rate_later closes the prompt and puts back the panel it was opened from.
    button(s, "rateLaterBtn", box, "LATER", (150, -100), (260, 80), "#4a4e69", [gc("Rate_later")], font=32,
           name="RateLater")


def controller(s, heroes, levels):
    def ref(i):
        return {"ref": i}

    s.add(CONTROLLER, name="GameController", components=[{"type": GC, "fields": {
        "Players": [ref(h) for h in heroes],
        "level": [ref(lid) for lid in levels],
        "canvas_failed": ref("missionFailed"), "canvas_MC": ref("missionComplete"),
        "canvas_Pause": ref("pausePanel"), "rate_pannel": ref("ratePanel"),
        "Instruction_Pannel": ref("instructions"),
        "Score": ref("hud/Coins"), "Score_Gain": ref("scoreGain"), "Score_failed": ref("scoreFailed"),
        "Timer": ref("timer"),
        "mobile_control": ref("touch"), "pause_bttn": ref("pauseBtn"), "shoot_btn": ref("touch/Attack Button"),
        "Fly": ref("abilities/Fly Button"), "Sprint": ref("sprintBtn"), "power1": ref("abilities/Power 1 Button"),
        "power2": ref("abilities/Power 2 Button"),
        "particles": ref("particles"),
        "win_sound": ref("winSound"), "fail_sound": ref("failSound"), "background_sound": ref("music")}}])


# ---- Narration: mission statements, story moments and rescues ---------------------------
# Kept apart from the level layouts: these add objects to a level after it is laid out and
# raise its kill target by the enemies a story brings in. {n} is the level's kill target,
# {wave} the size of the group a story releases.
KEY_LEVELS = {1, 4, 9, 10, 15, 17}  # the win also waits for the key
RESCUE_LEVELS = {7, 13, 18}
RESCUE_CLEARANCE = 1.8  # metres from the beacon's middle to any patrol point
STATEMENTS = {
    1: "Crooks have taken over the old depot. Knock out all {n} and grab the key they are guarding.",
    2: "A street gang is robbing the market. Take down all {n} before the clock runs out.",
    3: "Smugglers are unloading at the docks. Stop all {n} of them. They did not come alone.",
    4: "The Vipers keep their loot behind a locked door. Beat all {n} and find the key.",
    5: "Car thieves are working the parking lot. Put all {n} of them on the ground.",
    6: "Someone is selling stolen guns in the square. Bring down all {n} dealers.",
    7: "The Iron Fist gang holds a reporter by the green beacon. Fight through and touch the beacon "
       "to get her out, or knock out all {n}.",
    8: "Bank robbers are making a run for it. Catch all {n} before they get away.",
    9: "The boss keeps the key to his vault on one of his men. Defeat all {n} and take it.",
    10: "Prison break! {n} convicts are loose. Beat them all and find the key to lock the gate.",
    11: "Arsonists are torching the warehouses. Stop all {n} before the fire spreads.",
    12: "The Red Masks are shaking down the shop owners. Show all {n} of them the door.",
    13: "Kidnappers hold the mayor's son by the green beacon. Fight your way in and touch it to "
        "free him, or knock out all {n}.",
    14: "A hacker crew is hiding behind hired muscle. Take down all {n}.",
    15: "The weapons cache is locked tight. Defeat all {n} guards and find the key.",
    16: "Gang war in the industrial zone. End it: all {n} go down.",
    17: "The crime lord's right hand carries the key to the hideout. Beat all {n} and grab it.",
    18: "A doctor is held by the green beacon. Reach it and touch it to bring her home, or knock "
        "out all {n}.",
    19: "The crime lord's elite guard stands in your way. Defeat all {n}.",
    20: "This is it: the crime lord and his whole army. Take down all {n} and end this.",
}
STORIES = {
    2: "That was too easy. A van just pulled up with {wave} more of them. Get ready!",
    3: "Their friends heard the fight. {wave} more smugglers are coming off the boat!",
    5: "The real crew is back from a job, and they saw you. {wave} more thieves!",
    6: "The dealers called for backup. {wave} more are on their way!",
    8: "The getaway driver brought help. {wave} more robbers!",
    11: "More fire-starters at the back door. {wave} of them!",
    12: "The Red Masks' bosses want a word with you. {wave} more!",
    14: "The hacker called in his bodyguards. {wave} more!",
    16: "The rival gang joins the fight. {wave} more!",
    19: "The elite guard's captains step out. {wave} more!",
    20: "The crime lord's last men storm in. {wave} more. Finish it!",
}
TIK = "tik"  # the shared typing tick (an AudioSource object)


# The group a story brings out: two, and three in the last levels.
WAVE_SIZES = {16: 3, 19: 3, 20: 3}


def wave_size(n):
    return WAVE_SIZES.get(n, 2)


def kill_target(n, lay):
    return lay.count + (wave_size(n) if n in STORIES else 0) + mainscene_objectives.extra_enemies(n)


def open_spot(lay, rng, taken, ring, min_gap=1.6, clearance=1.0):
    """A ground point in the arena's far half at about `ring` metres from its centre, clear of
    the boxes, the start marker and every point in `taken`."""
    for _ in range(2000):
        a = rng.uniform(-math.pi / 2, math.pi / 2)  # the far half: away from the start
        r = ring + rng.uniform(-0.5, 0.5)
        x, z = lay.world(r * math.sin(a), r * math.cos(a))
        if math.hypot(x - lay.start[0], z - lay.start[1]) < MIN_START_DISTANCE:
            continue
        if any(math.hypot(x - tx, z - tz) < min_gap for tx, tz in taken):
            continue
        if lay.clear_of_boxes(x, z, clearance):
            return x, z
    raise AssertionError("no open spot in level %d" % lay.count)


def set_target(s, n, lid, target):
    for o in s.objects:
        if o["id"] == lid:
            for c in o["components"]:
                if c["type"] == "level_setting":
                    c["fields"]["enemies"] = target
                    c["fields"]["mission_time"] = mission_time(target, n)


def story_moment(s, n, lid, lay):
    """When the first enemies are all down the clock stops, the story types in, and on continue
    a second group comes out at the far side of the arena."""
    rng = random.Random(5000 + n)
    wave = wave_size(n)
    sid = lid + "Story"
    group = s.add(lid + "Wave2", lid, name="Second Wave", active=False)
    taken = list(lay.enemies)
    for i in range(wave):
        x, z = open_spot(lay, rng, taken, lay.radius * 0.8)
        taken.append((x, z))
        s.add(lid + "Wave2Enemy%d" % (i + 1), group, template="enemy", name="Enemy %d" % (lay.count + i + 1),
              position=[r2(x), 0, r2(z)], rotation=[0, r2(yaw_of(lay.centre[0] - x, lay.centre[1] - z)), 0])
    s.add(sid + "Continue", lid, name="Story Continue", components=[
        {"type": "story_can_enem_contr", "fields": {"story_canvas": {"ref": sid + "Panel"}}}])
    box = panel_canvas(s, sid + "Panel", "Story Panel", 15, (820, 380), "INCOMING!", "#fca5a5")
    for o in s.objects:  # the panel lives and dies with its level
        if o["id"] == sid + "Panel":
            o["parent"] = lid
    s.add(sid + "Text", box, [rect((0, -5), (740, 160)), text("", 32, "#f3f4f6", True, 1)], name="Story Text")
    button(s, sid + "Button", box, "CONTINUE", (0, -125), (300, 80), "#e76f51",
           [call(sid + "Continue", "story_can_enem_contr", "story_continue")], font=34, name="StoryContinue")
    s.add(sid, lid, name="Story", components=[{"type": "Story", "fields": {
        "story_canvas": {"ref": sid + "Panel"}, "mobile_control": {"ref": "touch"},
        "story_statement_text": {"ref": sid + "Text"}, "tik": {"ref": TIK},
        "missionStatements": STORIES[n].format(wave=wave), "story_start_on_enemies": lay.count,
        "new_enemies_on": {"ref": group}}}])


def rescue_spot(lay, n):
    rng = random.Random(7000 + n)
    return open_spot(lay, rng, lay.enemies, lay.radius * 0.9, min_gap=2.0, clearance=1.4)


def rescue_site(s, n, lid, lay):
    """A hostage beside a green beacon at the back of the arena; the hero touching the beacon
    ends the mission."""
    bx, bz = lay.rescue
    rid = lid + "Rescue"
    person = s.add(rid + "Hostage", lid, name="Hostage", position=[r2(bx + 0.9), 0, r2(bz)],
                   rotation=[0, r2(yaw_of(lay.start[0] - bx, lay.start[1] - bz)), 0])
    s.add(rid + "HostageBody", person, name="Body", position=[0, 0.8, 0], scale=[0.45, 0.8, 0.45],
          components=[{"type": "MeshRenderer", "fields": {"mesh": "capsule", "color": "#f8fafc"}}])
    s.add(rid + "HostageHead", person, name="Head", position=[0, 1.75, 0], scale=[0.3, 0.3, 0.3],
          components=[{"type": "MeshRenderer", "fields": {"mesh": "sphere", "color": "#fcd34d"}}])
    s.add(rid, lid, name="Rescue Beacon", position=[r2(bx), 0.75, r2(bz)], scale=[0.6, 1.5, 0.6], components=[
        {"type": "BoxCollider"}, {"type": "MeshRenderer", "fields": {"mesh": "box", "color": "#22c55e"}},
        {"type": "Rescue_Complete", "fields": {
            "canvas_MC": {"ref": "missionComplete"}, "mobile_control": {"ref": "touch"},
            "win_sound": {"ref": "winSound"}, "rescue_person": {"ref": person}}}])
    s.add(rid + "Light", rid, name="Light", position=[0, 0.62, 0], scale=[1.3, 0.25, 1.3],
          components=[{"type": "MeshRenderer", "fields": {"mesh": "sphere", "color": "#86efac"}}])


def narration(s, n, lid, lay):
    if n in STORIES:
        story_moment(s, n, lid, lay)
    if n in RESCUE_LEVELS:
        rescue_site(s, n, lid, lay)
    set_target(s, n, lid, kill_target(n, lay))


def statement(n, lay):
    return STATEMENTS[n].format(n=kill_target(n, lay))


def props(s, n, lid, lay):
    """Weapons, breakables, health pick-ups and spike traps (content/tools/props.py), clear of
    the patrol points and of the mission's own props placed before them."""
    layout_boxes = list(lay.boxes)
    lay.boxes = layout_boxes + prop_footprints(s, lid)
    lay.props = level_props(s, n, lid, lay)
    lay.boxes = layout_boxes


def narration_sounds(s):
    s.add(TIK, name="Typing Tick", components=[{"type": "AudioSource", "fields": {
        "clip": "tik", "playOnAwake": False, "volume": 0.5}}])


def prop_footprints(s, lid):
    """The ground the level's solid props (cars, cells, vans: everything placed after the
    layout) stand on, as boxes the patrol planner keeps clear of: a square around each object
    with a solid box or ball collider, wide enough for all its parts. Capsules are people, who
    move."""
    kids = {}
    for o in s.objects:
        kids.setdefault(o.get("parent"), []).append(o)

    def solid(o):
        return any(c["type"] in ("BoxCollider", "SphereCollider") and not c.get("fields", {}).get("isTrigger")
                   for c in o.get("components", []))

    def reach(o, ox, oz):
        sc = o.get("scale", [1, 1, 1])
        half = max(abs(ox) + sc[0] / 2, abs(oz) + sc[2] / 2)
        for k in kids.get(o["id"], []):
            p = k.get("position", [0, 0, 0])
            half = max(half, reach(k, ox + p[0], oz + p[2]))
        return half

    out = []

    def walk(o, x, z):
        p = o.get("position", [0, 0, 0])
        x, z = x + p[0], z + p[2]
        if solid(o):
            half = reach(o, 0, 0)
            out.append(("Prop", x, z, 2 * half, 1, 2 * half, 0, 0, None))
            return
        for k in kids.get(o["id"], []):
            walk(k, x, z)

    for top in kids.get(lid, []):
        if not top["id"].startswith(lid + "Box") and top.get("template") != "enemy":
            walk(top, 0, 0)
    return out


def patrols(s, n, lid, lay):
    """The level's waypoint areas, planned once every prop stands, and each enemy's beat."""
    layout_boxes = list(lay.boxes)
    lay.boxes = layout_boxes + prop_footprints(s, lid)
    orders, lay.patrol = patrol(s, lid, lay, n)
    lay.boxes = layout_boxes
    for i in range(len(lay.enemies)):
        area, shuffled = orders[i]
        for o in s.objects:
            if o["id"] == lid + "Enemy%d" % (i + 1):
                fields = o["components"][0]["fields"]
                fields["pathArea"] = {"ref": area}
                if shuffled:
                    fields["randomWaypoints"] = True


def level_objectives(s, n, lid, lay):
    """Keys, prison doors and the other mission props (mainscene_objectives.py)."""
    placed = [(o["position"][0], o["position"][2]) for o in s.objects
              if o["id"].startswith(lid + "Wave2Enemy") or o["id"] in (lid + "Rescue", lid + "RescueHostage")]
    mainscene_objectives.objectives(s, n, lid, lay, open_spot, placed)


def main():
    STATEMENTS.update(mainscene_objectives.STATEMENTS)
    s = Scene("5. MainScene")
    world_objects(s)
    heroes = []
    for i, (tpl, h) in enumerate(zip(HERO_TEMPLATES, HEROES)):
        hid = "hero%d" % i
        s.add(hid, template=tpl, name=h[0], active=False)
        heroes.append(hid)
    levels = []
    statements = []
    table = []
    for n in range(1, LEVELS + 1):
        lid, lay = level(s, n)
        narration(s, n, lid, lay)
        level_objectives(s, n, lid, lay)
        patrols(s, n, lid, lay)
        props(s, n, lid, lay)
        statements.append(statement(n, lay))
        levels.append(lid)
        areas = lay.patrol.areas
        target = kill_target(n, lay)
        table.append((n, target, mission_time(target, n), len(lay.enemies), len(lay.boxes), len(areas),
                      sum(len(a["waypoints"]) for a in areas), sum(len(w["subs"]) for a in areas for w in a["waypoints"])))
    sounds(s)
    narration_sounds(s)
    hud(s)
    touch_controls(s)
    mainscene_objectives.scene_wide(s, heroes)
    panels(s, statements)
    s.add("ads", name="Adverts glue", components=[{"type": "Implementation", "fields": {"useBanner": False}}])
    controller(s, heroes, levels)
    write(s)
    if "-v" in sys.argv:
        print("level  target  time  enemies  boxes  areas  waypoints  subpoints")
        for row in table:
            print("%5d  %6d  %4d  %7d  %5d  %5d  %9d  %9d" % row)


def write(s):
    # As Scene.write, with the navmesh settings of the training ground.
    import json
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes", s.name + ".json")
    lines = [json.dumps(o, separators=(", ", ": ")) for o in s.objects]
    with open(path, "w") as f:
        f.write('{\n  "name": %s,\n' % json.dumps(s.name))
        f.write('  "settings": {"navmesh": {"agentRadius": 0.35, "agentHeight": 1.8, "agentMaxClimb": 0.3}},\n')
        f.write('  "objects": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n")


if __name__ == "__main__":
    main()
