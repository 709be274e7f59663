"""The play scene's twenty arenas, one shape each: what stands around the ground the enemies hold.

Every shape works in the arena's own frame (x to the right of the hero at the start, z away from
the start, the arena's middle at 0, 0; the start marker stands at z = -(11.5 + R)) and adds boxes
through `lay.box`. The enemies are drawn inside a disc of radius R around the middle and kept
off the boxes, so a shape may fill part of that disc (a building, a corner block) but never shuts
a part of the ground off: every wall run leaves gaps wide enough for the enemies to walk through,
and the patrols, the keys and the rescues can be reached from the start.

LAYOUTS gives each level its shape, how much wider than its enemies need its arena is, whether
the shape is mirrored and how far its start is turned from the middle of the map.
"""
import math

PALETTES = {
    "depot": {"crate": "#a16207", "crateTop": "#ca8a04", "wall": "#6b7280", "pillar": "#9ca3af", "roof": "#78716c"},
    "market": {"crate": "#92400e", "crateTop": "#b45309", "wall": "#b45309", "pillar": "#fde68a", "roof": "#dc2626"},
    "docks": {"crate": "#3f6212", "crateTop": "#4d7c0f", "wall": "#475569", "pillar": "#94a3b8", "roof": "#1d4ed8"},
    "brick": {"crate": "#7c2d12", "crateTop": "#9a3412", "wall": "#9f1239", "pillar": "#d4d4d8", "roof": "#57534e"},
    "stone": {"crate": "#a16207", "crateTop": "#ca8a04", "wall": "#a8a29e", "pillar": "#e7e5e4", "roof": "#78716c"},
    "night": {"crate": "#92400e", "crateTop": "#b45309", "wall": "#334155", "pillar": "#64748b", "roof": "#0f172a"},
    "sand": {"crate": "#7c2d12", "crateTop": "#9a3412", "wall": "#d6b98c", "pillar": "#f5e6c8", "roof": "#a16207"},
    "steel": {"crate": "#3f6212", "crateTop": "#4d7c0f", "wall": "#52525b", "pillar": "#a1a1aa", "roof": "#ea580c"},
}


def depot(lay, pal, m):
    """An old depot: a long warehouse at the back, low cover on the way in, and an office block
    beside the way in whose flat roof is well above a jump."""
    R = lay.radius
    lay.box("Warehouse", 0, R + 4, (2 * R + 6, 4, 4), pal["wall"])
    lay.box("Warehouse Roof", 0, R + 4, (2 * R + 6.4, 0.3, 4.4), pal["roof"], y=4.15)
    lay.box("Loading Dock", m * (R * 0.5), R + 1.4, (3, 0.9, 1.2), pal["pillar"])
    lay.box("Cover Left", -3, -(R + 1.5), (3.5, 1.2, 0.5), pal["wall"], 8)
    lay.box("Cover Right", 3.2, -(R + 0.9), (3.0, 1.2, 0.5), pal["wall"], -10)
    lay.box("Office Block", m * -6, -(R + 6), (6, 4.5, 6), pal["pillar"])
    lay.box("Office Roof Rim", m * -6, -(R + 6), (6.2, 0.2, 6.2), pal["roof"], y=4.6)


def street(lay, pal, m):
    """A market street: a row of shops of mixed heights down each side, alleys between them,
    stalls in the road."""
    R = lay.radius
    half = R * 0.7  # the road's half width
    length = 2 * R + 8
    k = 3
    each = length / k
    for side, name in ((-1, "Left"), (1, "Right")):
        for i in range(k):
            h = (3.0, 4.5, 3.6, 5.2, 2.8, 4.0)[(i + (side > 0) * 3) % 6]
            lz = -length / 2 + each * (i + 0.5)
            lay.box("Shop %s %d" % (name, i + 1), side * (half + 2), lz, (4, h, each - 1.8), pal["wall"])
            lay.box("Awning %s %d" % (name, i + 1), side * (half - 0.4), lz, (0.8, 0.1, each - 2.4), pal["roof"],
                    y=2.4)
    lay.box("Stall", m * half * 0.3, R * 0.15, (1.6, 1.0, 1.0), pal["pillar"], 0)


def lshape(lay, pal, m):
    """Docks in an L: sheds along one side and the back, and a block of stacked containers
    filling the far corner, so the open ground turns a corner."""
    R = lay.radius
    lay.box("Shed Side", m * -(R + 2.5), 0, (3, 3.5, 2 * R + 4), pal["wall"])
    lay.box("Shed Back", m * -1.5, R + 2.5, (2 * R + 3, 3.5, 3), pal["wall"])
    c = R * 0.3  # the corner block's near edge
    w = R + 2.5 - c
    lay.box("Container Stack", m * (c + w / 2), c + w / 2, (w, 2.6, w), pal["roof"])
    lay.box("Container Top", m * (c + w / 2 + 0.4), c + w / 2 + 0.4, (w - 1.2, 2.6, w - 1.6), pal["pillar"], y=3.9)
    lay.box("Container", m * -(R * 0.45), -(R + 1.2), (2.4, 2.6, 6), pal["roof"], 90)


def courtyard(lay, pal, m):
    """A walled courtyard with a gate in each side and a well in the middle."""
    R = lay.radius
    d = R + 1.5
    gate = 3.2
    seg = d - gate / 2
    for name, x, z, horizontal in (("Front", 0, -d, True), ("Back", 0, d, True), ("Left", -d, 0, False),
                                   ("Right", d, 0, False)):
        for s in (-1, 1):
            off = s * (gate / 2 + seg / 2)
            size = (seg + 0.5, 2.2, 0.5) if horizontal else (0.5, 2.2, seg + 0.5)
            lay.box("Wall %s %s" % (name, "A" if s < 0 else "B"), x + (off if horizontal else 0),
                    z + (0 if horizontal else off), size, pal["wall"])
    for i, (x, z) in enumerate(((-d, -d), (d, -d), (-d, d), (d, d))):
        lay.box("Corner Post %d" % (i + 1), x, z, (1.1, 2.8, 1.1), pal["pillar"])
    lay.box("Well", 0, 0, (1.6, 0.9, 1.6), pal["pillar"], 45)


def parking(lay, pal, m):
    """A parking lot: rows of low barriers with gaps to drive through, lamp posts, a booth."""
    R = lay.radius
    for row, lz in enumerate((-R * 0.55, R * 0.55)):
        for s in (-1, 1):
            lay.box("Barrier %d%s" % (row + 1, "L" if s < 0 else "R"), s * (R * 0.45 + 0.6), lz,
                    (R * 0.9 - 1.2, 0.6, 0.4), pal["pillar"])
    for i in range(4):
        x = (-1) ** i * (R + 1.2)
        z = (i // 2 * 2 - 1) * (R * 0.6)
        lay.box("Lamp Post %d" % (i + 1), x, z, (0.3, 4.2, 0.3), pal["wall"])
        lay.box("Lamp %d" % (i + 1), x, z, (0.9, 0.2, 0.5), "#fef9c3", y=4.3)
    lay.box("Booth", m * (R + 2.2), -(R * 0.2), (2, 2.4, 2), pal["roof"])


def plaza(lay, pal, m):
    """A plaza around a tall town hall, planters on its corners."""
    R = lay.radius
    h = R * 0.36
    lay.box("Town Hall", 0, R * 0.15, (2 * h, 5.5, 2 * h), pal["pillar"])
    lay.box("Town Hall Roof", 0, R * 0.15, (2 * h + 0.6, 0.4, 2 * h + 0.6), pal["roof"], y=5.7)
    for i in range(4):
        a = math.radians(45 + 90 * i)
        r = R + 1.6
        lay.box("Planter %d" % (i + 1), r * math.sin(a), R * 0.15 + r * math.cos(a), (1.6, 0.7, 1.6), "#166534", 45)


def ring(lay, pal, m):
    """A ring of wall pieces round the arena, broken at the front and twice behind."""
    R = lay.radius
    r = R + 1.8
    k = 14
    for i in range(k):
        if i in (0, k // 3 + 1, 2 * k // 3):  # the gaps: in front of the start, back left, back right
            continue
        a = math.pi + 2 * math.pi * i / k  # i = 0 faces the start
        lay.box("Ring Wall %d" % (i + 1), r * math.sin(a), r * math.cos(a), (2 * math.pi * r / k - 0.3, 2.0, 0.6),
                pal["wall"], math.degrees(a))
    lay.box("Ring Stone", 0, 0, (1.2, 1.6, 1.2), pal["pillar"], 20)


def alley(lay, pal, m):
    """A narrow alley from the start between two tall buildings, opening into a yard in front of
    the bank."""
    R = lay.radius
    near, far = R + 1.2, R + 9.4
    mid, length = -(near + far) / 2, far - near
    lay.box("Alley Wall Left", -2.6, mid, (1.2, 5, length), pal["wall"])
    lay.box("Alley Wall Right", 2.6, mid, (1.2, 5.8, length), pal["wall"])
    lay.box("Bank", 0, R + 3.5, (2 * R + 4, 5, 3.5), pal["pillar"])
    for i in range(4):
        lay.box("Bank Column %d" % (i + 1), -R + i * (2 * R) / 3, R + 1.4, (0.6, 4.2, 0.6), pal["pillar"])
    lay.box("Dumpster", m * -(R * 0.6), -(R * 0.1), (1.8, 1.3, 1.0), "#166534", 15)


def fortress(lay, pal, m):
    """A fort: thick walls with a gate toward the start, a postern at the back, tall corner towers."""
    R = lay.radius
    d = R + 1.8
    gate = 4
    seg = d - gate / 2
    for s in (-1, 1):
        lay.box("Gate Wall %s" % ("L" if s < 0 else "R"), s * (gate / 2 + seg / 2), -d, (seg, 3, 1), pal["wall"])
    lay.box("Side Wall L", -d, 0, (1, 3, 2 * d - 2.6), pal["wall"])
    lay.box("Side Wall R", d, 0, (1, 3, 2 * d - 2.6), pal["wall"])
    small = 2.4
    seg = d - small / 2
    for s in (-1, 1):
        lay.box("Back Wall %s" % ("L" if s < 0 else "R"), s * (small / 2 + seg / 2), d, (seg, 3, 1), pal["wall"])
    for i, (x, z) in enumerate(((-d, -d), (d, -d), (-d, d), (d, d))):
        lay.box("Tower %d" % (i + 1), x, z, (2.6, 6, 2.6), pal["pillar"])


def prison_yard(lay, pal, m):
    """A prison yard: a wide fenced rectangle, a guard tower at one corner, the cell block behind."""
    R = lay.radius
    w, d = R + 2.2, R * 0.8 + 1.8
    gap = 3
    for s in (-1, 1):
        seg = w - gap / 2
        lay.box("Fence Front %s" % ("L" if s < 0 else "R"), s * (gap / 2 + seg / 2), -d, (seg, 3, 0.25), pal["pillar"])
    lay.box("Fence Left", -w, -0.8, (0.25, 3, 2 * d - 1.6), pal["pillar"])
    lay.box("Fence Right", w, 0.8, (0.25, 3, 2 * d - 1.6), pal["pillar"])
    lay.box("Cell Block", 0, d + 2.2, (2 * w - 3, 3.4, 3.5), pal["wall"])
    lay.box("Guard Tower", m * (w - 0.6), -(d - 0.6), (1.8, 5.5, 1.8), pal["wall"])
    lay.box("Guard Hut", m * (w - 0.6), -(d - 0.6), (2.4, 1.2, 2.4), pal["roof"], y=6.1)


def crossroads(lay, pal, m):
    """A crossroads: four corner buildings of different heights, the streets between them."""
    R = lay.radius
    g = R * 0.42 + 1.2  # the streets' half width
    size = 5
    for i, (sx, sz, h) in enumerate(((-1, -1, 3.2), (1, -1, 4.6), (-1, 1, 6), (1, 1, 3.8))):
        lay.box("Corner House %d" % (i + 1), sx * (g + size / 2), sz * (g + size / 2), (size, h, size), pal["wall"])
        lay.box("Corner Roof %d" % (i + 1), sx * (g + size / 2), sz * (g + size / 2), (size + 0.4, 0.3, size + 0.4),
                pal["roof"], y=h + 0.15)


def horseshoe(lay, pal, m):
    """A row of shops in a U round the arena, open toward the start."""
    R = lay.radius
    d = R + 2.5
    lay.box("Shops Left", -d, -0.5, (3, 3.2, 2 * R + 1), pal["wall"])
    lay.box("Shops Right", d, -0.5, (3, 3.6, 2 * R + 1), pal["wall"])
    lay.box("Shops Back", 0, d, (2 * R - 0.5, 3.4, 3), pal["wall"])
    lay.box("Sign", 0, d - 1.6, (3, 0.8, 0.2), pal["roof"], y=3.0)
    lay.box("Bench", m * (R * 0.5), -(R * 0.5), (2, 0.5, 0.6), pal["pillar"], 30)


def rooftops(lay, pal, m):
    """Mansions on the hill: a ring of houses of very different heights round the far side, each
    flat roof a perch for a flier."""
    R = lay.radius
    for i, (a, h, w) in enumerate(((-100, 2.6, 4), (-55, 5.5, 5), (-15, 3.4, 4.5), (25, 7, 4), (65, 4.2, 5),
                                   (105, 2.8, 3.5))):
        r = R + 2.8
        x, z = r * math.sin(math.radians(a * m)), r * math.cos(math.radians(a * m))
        lay.box("House %d" % (i + 1), x, z, (w, h, w), pal["wall"], a * m)
        lay.box("House Roof %d" % (i + 1), x, z, (w + 0.4, 0.25, w + 0.4), pal["roof"], a * m, y=h + 0.12)


def trenches(lay, pal, m):
    """Two staggered lines of low cover walls across the arena."""
    R = lay.radius
    for row, lz in enumerate((-R * 0.3, R * 0.35)):
        shift = (row * 2 - 1) * m * R * 0.25
        for i, lx in enumerate((-R * 0.6, R * 0.6)):
            lay.box("Cover Line %d%s" % (row + 1, "AB"[i]), lx + shift, lz, (R * 0.6, 1.1, 0.5), pal["wall"],
                    (i * 2 - 1) * 6)
    lay.box("Bunker", 0, R + 2.6, (5, 2.2, 3), pal["pillar"])


def construction(lay, pal, m):
    """A building site: scaffold towers, a stack of beams, a crane whose arm swings over the arena."""
    R = lay.radius
    for i, (x, z) in enumerate(((-R - 1.5, R * 0.4), (-R - 1.5, -R * 0.4), (R + 1.5, R * 0.6))):
        lay.box("Scaffold %d" % (i + 1), m * x, z, (1.6, 5, 1.6), pal["pillar"])
    lay.box("Beam Stack", m * (R * 0.35), R * 0.2, (1.2, 0.8, 4.2), pal["roof"], 70)
    lay.box("Crane Mast", m * (R + 1.8), R + 2, (1.2, 9, 1.2), pal["roof"])
    lay.box("Crane Jib", m * (R * 0.5), R + 2, (2 * R + 4, 0.5, 0.5), pal["roof"], y=8.8)
    lay.box("Site Hut", m * -(R * 0.2), R + 3.2, (4, 2.5, 2.2), pal["wall"])


def tank_farm(lay, pal, m):
    """An industrial yard: four big tanks, a pipe bridge over the way in, a pump house."""
    R = lay.radius
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        lay.box("Tank %d" % (i + 1), sx * R * 0.62, sz * R * 0.62, (2.6, 4 + i * 0.6, 2.6), pal["pillar"], 45)
    lay.box("Pipe Bridge", 0, -(R + 1.5), (2 * R + 2, 0.6, 0.6), pal["roof"], y=4.2)
    for s in (-1, 1):
        lay.box("Pipe Post %s" % ("L" if s < 0 else "R"), s * (R + 1), -(R + 1.5), (0.5, 4.2, 0.5), pal["roof"])
    lay.box("Pump House", m * (R + 3), R * 0.3, (3, 3, 4), pal["wall"])


def compound(lay, pal, m):
    """A hideout: a two-storey house at the back with a chimney, a garage, a broken outer wall."""
    R = lay.radius
    lay.box("Hideout House", m * R * 0.3, R + 2.8, (8, 6, 5), pal["wall"])
    lay.box("Chimney", m * (R * 0.3 + 2.5), R + 2.8, (0.8, 8, 0.8), pal["pillar"])
    lay.box("Garage", m * -(R + 2), R * 0.2, (4, 2.8, 5), pal["roof"])
    for i, (x, z, w) in enumerate(((-R * 0.8, -(R + 1.6), R * 0.9), (R * 0.9, -(R + 1.8), R * 0.7),
                                   (R + 2, -R * 0.4, 0.5))):
        lay.box("Outer Wall %d" % (i + 1), m * x, z, (w, 1.8, 0.5) if i < 2 else (0.5, 1.8, R * 0.9), pal["pillar"])


def junction(lay, pal, m):
    """A T junction: the start is in a wide side street between two blocks, the arena is the
    main road across, tall buildings line its far side."""
    R = lay.radius
    near = R + 1.2
    for s in (-1, 1):
        lay.box("Side Block %s" % ("L" if s < 0 else "R"), s * (4.5 + 2.5), -(near + 3), (5, 4 + (s > 0) * 1.5, 6),
                pal["wall"])
    for i in range(4):
        lay.box("Tower Block %d" % (i + 1), -R - 3 + i * (2 * R + 6) / 3, R + 3.5, (4.2, (6.5, 4.5, 8, 5)[i], 3.5),
                pal["pillar"])
    lay.box("Bus Stop", m * R * 0.5, R * 0.55, (2.5, 2.2, 0.3), pal["roof"])


def colonnade(lay, pal, m):
    """A courthouse approach: two rows of columns down the sides, a low dais at the back."""
    R = lay.radius
    for s in (-1, 1):
        for i in range(5):
            lay.box("Column %s%d" % ("L" if s < 0 else "R", i + 1), s * (R + 1), -R + i * R / 2, (0.9, 4.5, 0.9),
                    pal["pillar"])
    lay.box("Dais", 0, R + 2.4, (7, 0.25, 3), pal["pillar"])
    lay.box("Courthouse", 0, R + 6, (2 * R + 6, 6, 4), pal["wall"])
    lay.box("Statue", m * R * 0.3, -R * 0.2, (0.9, 2.6, 0.9), "#e2e8f0")


def arena(lay, pal, m):
    """The crime lord's arena: an octagon of high walls with two ways in, a stage at the back,
    light towers at four corners."""
    R = lay.radius
    r = R + 2
    side = 2 * r * math.tan(math.pi / 8)
    for i in range(8):
        if i in (0, 5):  # in front of the start and back left
            continue
        a = math.pi + 2 * math.pi * i / 8
        lay.box("Arena Wall %d" % (i + 1), r * math.sin(a), r * math.cos(a), (side, 3, 0.8), pal["wall"],
                math.degrees(a))
    lay.box("Stage", 0, R * 0.75, (4, 0.25, 2), pal["roof"])
    for i in range(4):
        a = math.radians(45 + 90 * i)
        lay.box("Light Tower %d" % (i + 1), (r + 1.6) * math.sin(a), (r + 1.6) * math.cos(a), (0.8, 7, 0.8),
                pal["pillar"])


# level: (shape, palette, arena size against what the enemies need, mirrored, start turn in degrees)
LAYOUTS = {
    1: (depot, "depot", 1.25, False, -12),
    2: (street, "market", 1.45, False, 8),
    3: (lshape, "docks", 1.55, False, 15),
    4: (courtyard, "brick", 1.35, True, -6),
    5: (parking, "steel", 1.3, False, 18),
    6: (plaza, "stone", 1.5, False, -15),
    7: (ring, "sand", 1.2, False, 4),
    8: (alley, "night", 1.15, True, 0),
    9: (fortress, "stone", 1.15, False, -18),
    10: (prison_yard, "brick", 1.1, True, 10),
    11: (crossroads, "brick", 1.45, False, -9),
    12: (horseshoe, "market", 1.0, True, 14),
    13: (rooftops, "sand", 1.05, True, -4),
    14: (trenches, "steel", 1.45, True, 20),
    15: (construction, "depot", 1.1, False, -20),
    16: (tank_farm, "steel", 1.45, True, 6),
    17: (compound, "night", 1.05, True, -14),
    18: (junction, "stone", 1.0, False, 12),
    19: (colonnade, "stone", 1.05, True, -8),
    20: (arena, "night", 1.2, False, 2),
}


def lay_out(lay, n):
    shape, palette, _, mirrored, _ = LAYOUTS[n]
    pal = PALETTES[palette]
    shape(lay, pal, -1 if mirrored else 1)
    return pal
