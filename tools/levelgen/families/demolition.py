"""Demolition families: structures the player takes apart bolt by bolt."""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
for tool in ("..", os.path.join("..", "..", "droplevels"), os.path.join("..", "..", "escapelevels")):
    sys.path.insert(0, os.path.normpath(os.path.join(HERE, tool)))

import designs  # noqa: E402
import droplevels  # noqa: E402
import escapelevels  # noqa: E402
import levelgen  # noqa: E402
from families.common import LOAD_COLORS, WOOD_COLORS, scene_file, snap, structure_file, title_of  # noqa: E402,F401


# --- Demolition ---------------------------------------------------------------------------------

def table_parts(rng, depth=1.2):
    """A level-1 table drawn from `rng`: the top, its legs, two loads, and the four bolt spots."""
    lean = rng.choice([16, 18, 20, 22])
    length = rng.choice([1.6, 1.8, 2.0])
    foot = rng.choice([0.7, 0.8, 0.9])
    wood = rng.choice(WOOD_COLORS)
    leg_right, corner = designs.tilted_leg("LegRight", foot, lean, length, 0.3, depth, +1, color=wood)
    leg_left, _ = designs.tilted_leg("LegLeft", -foot, lean, length, 0.3, depth, -1, color=wood)
    top_y = snap(corner[1] + 0.002 + 0.125)
    span = snap(2 * corner[0] + 1.0)
    top = dict(name="TableTop", kind="plank", position=[0, top_y, 0], scale=[span, 0.25, depth], mass=2)
    crate_size = rng.choice([0.6, 0.7, 0.8])
    crate = dict(name="Crate", kind="block", position=[span / 2 - 0.45, top_y + 0.125 + crate_size / 2 + 0.002, 0],
                 scale=[crate_size] * 3, mass=1, color=rng.choice(LOAD_COLORS))
    toy = dict(name="ToyBlock", kind="block", position=[-span / 2 + 0.45, top_y + 0.125 + 0.1875 + 0.002, 0],
               scale=[0.375] * 3, mass=0.3, color=rng.choice(LOAD_COLORS))
    return dict(top=top, legs=(leg_left, leg_right), loads=(crate, toy), top_y=top_y, span=span,
                corner=corner, depth=depth)


def table(ident, rng, back=False, instruction=None):
    t = table_parts(rng)
    depth, junction = t["depth"], t["top_y"] - 0.125
    front, rear = -depth / 2 - 0.08, depth / 2 + 0.08
    inner = t["corner"][0] + 0.1  # on each leg's top, just outside its inner edge
    foot_x = t["legs"][1]["position"][0] - t["legs"][1]["scale"][1] / 2 * math.sin(
        math.radians(-t["legs"][1]["rotation"][2])) + 0.1  # a little up the leg from its foot edge
    faces = ["front", "front", "front", "front"]
    if back:
        faces = rng.choice([["front", "back", "back", "front"], ["back", "front", "front", "back"]])
    z = {"front": front, "back": rear}
    connectors = [
        dict(name="TopLeft", facing=faces[0], position=[-inner, junction, z[faces[0]]],
             holds=["TableTop", "LegLeft", "ToyBlock"]),
        dict(name="TopRight", facing=faces[1], position=[inner, junction, z[faces[1]]],
             holds=["TableTop", "LegRight", "Crate"]),
        dict(name="FootLeft", facing=faces[2], position=[-foot_x, 0.3, z[faces[2]]], holds=["LegLeft", "Ground"]),
        dict(name="FootRight", facing=faces[3], position=[foot_x, 0.3, z[faces[3]]], holds=["LegRight", "Ground"]),
    ]
    height = t["top_y"] + 1.0
    return dict(kind="demolition", id=ident, title=title_of(ident),
                parts=[t["top"], *t["legs"], *t["loads"]], connectors=connectors,
                camera=dict(pivot=[0, height / 2 + 0.3, 0], yaw=rng.choice([-10, -6, 6, 10]), pitch=14,
                            distance=8.5, fov=50),
                instruction=instruction)


# --- Shared pieces of the structures below ----------------------------------------------------

STONE = "#A3A8AF"
GROUND = dict(name="Ground", kind="stone", position=[0, -0.5, 0], scale=[300, 1, 300])
OUT = levelgen.CONNECTOR_THICKNESS / 2  # a connector's centre sits this far out from its face (m)
SIGHT_TOLERANCE = 0.3  # m short of a connector's centre at which a finger's line of sight may end
# Offsets from a connector's centre (m) that must all be out of sight for it to count as hidden.
SIGHT_PROBES = [(0, 0, 0), (0.06, 0, 0), (-0.06, 0, 0), (0, 0.06, 0), (0, -0.06, 0), (0, 0, 0.06), (0, 0, -0.06)]


def bolt(name, facing, position, parts):
    """A screw connector at `position` on a face: it holds whatever its search cube reaches, which
    the structures below arrange on purpose (a load within reach goes down with its part)."""
    connector = dict(name=name, facing=facing, position=[snap(v) for v in position])
    connector["holds"] = levelgen.joins(connector, parts + [GROUND])
    return connector


def crate(name, x, floor, z=0.0, size=0.5, mass=0.6, color=None, tall=False):
    """A load standing on a surface at height `floor`: a cube, or a barrel-like block when `tall`."""
    height = size * 1.5 if tall else size
    return dict(name=name, kind="block", position=[snap(x), snap(floor + height / 2 + 0.002), snap(z)],
                scale=[size, height, size], mass=mass, color=color or LOAD_COLORS[0])


CLEAT_BOLT_Z = 0.35  # m behind the middle of a cleat's side face, where its hidden bolt sits


def cleat(name, x, floor, z=0.0, size=0.5, depth=1.0, color="#7A5230"):
    """A wooden block resting on a surface at height `floor`, its left face at `x`: a bolt on that
    face is hidden by the block itself from a view from the right, and a finger reaches it only
    after swiping round. (Stone hides nothing from a finger going down right on a bolt, so hidden
    bolts sit behind wood.) The bolt sits towards the block's back (CLEAT_BOLT_Z), so that its
    edge does not show past the block's front corner."""
    return dict(name=name, kind="block", position=[snap(x + size / 2), snap(floor + size / 2 + 0.002), snap(z)],
                scale=[size, size, depth], mass=0.4, color=color)


def eye_of(camera):
    """World position of the play view's eye: the rig turns its offset (0, 0, -distance) by pitch
    about x, then by yaw about y, around the pivot: a negative yaw puts the eye to the right of the
    front, and a finger swiping to the right turns the yaw up, moving the eye to the left."""
    yaw, pitch, distance = math.radians(camera["yaw"]), math.radians(camera["pitch"]), camera["distance"]
    up, back = distance * math.sin(pitch), -distance * math.cos(pitch)
    pivot = camera["pivot"]
    return [pivot[0] + math.sin(yaw) * back, pivot[1] + up, pivot[2] + math.cos(yaw) * back]


def ray_hits_box(origin, direction, length, part):
    """Whether the segment origin + t * direction, 0 <= t <= length, passes through the box `part`."""
    rotation = levelgen.rotation_matrix(part.get("rotation", [0, 0, 0]))
    offset = [o - c for o, c in zip(origin, part["position"])]
    # Into the box's own axes (the columns of its rotation).
    local_origin = [sum(rotation[r][axis] * offset[r] for r in range(3)) for axis in range(3)]
    local_direction = [sum(rotation[r][axis] * direction[r] for r in range(3)) for axis in range(3)]
    low, high = 0.0, length
    for axis in range(3):
        half = part["scale"][axis] / 2
        if abs(local_direction[axis]) < 1e-12:
            if abs(local_origin[axis]) > half:
                return False
            continue
        t1 = (-half - local_origin[axis]) / local_direction[axis]
        t2 = (half - local_origin[axis]) / local_direction[axis]
        low, high = max(low, min(t1, t2)), min(high, max(t1, t2))
        if low > high:
            return False
    return True


def hidden_at_start(level):
    """Names of the connectors a finger cannot see from the start view: a part, stone or the ground
    stands between the eye and the connector, as the unscrew controller's sight test asks. A
    demolition level needs at least one: it is reached by looking around or once a part is gone.
    The line is drawn to the connector's centre and to points around it (SIGHT_PROBES), so that a
    connector only just covered does not count as hidden."""
    eye = eye_of(level["camera"])
    blockers = [p for p in level["parts"] if p.get("shape") != "sphere"] + [GROUND]
    hidden = []
    for connector in level["connectors"]:
        covered = True
        for probe in SIGHT_PROBES:
            at = [c + p for c, p in zip(connector["position"], probe)]
            to = [c - e for c, e in zip(at, eye)]
            distance = math.sqrt(sum(v * v for v in to))
            direction = [v / distance for v in to]
            if not any(ray_hits_box(eye, direction, distance - SIGHT_TOLERANCE, part) for part in blockers):
                covered = False
                break
        if covered:
            hidden.append(connector["name"])
    return hidden


HALF_WIDE = math.tan(math.radians(14.7))  # the portrait view's half width at 1 m, its vertical field 50 degrees
HALF_HIGH = math.tan(math.radians(25))


def framed(width, height, yaw, pitch, depth=1.0, x=0.0):
    """The play view of a structure `width` by `height` m standing on the ground: the pivot at its
    middle, far enough back that it fills the band of the screen between the HUD's top bar and the
    booster buttons, with room for a 48 px hit circle at each side."""
    distance = max(1.2 * width / (2 * HALF_WIDE), 1.75 * height / (2 * HALF_HIGH)) + depth
    return dict(pivot=[x, snap(height * 0.5 + 0.1 * height * math.sin(math.radians(pitch))), 0], yaw=yaw,
                pitch=pitch, distance=round(distance, 2), fov=50)


def demolition_level(ident, parts, connectors, camera, instruction, type=0):
    for connector in connectors:  # what each holds once every part is in place
        connector["holds"] = levelgen.joins(connector, parts + [GROUND])
    return dict(kind="demolition", id=ident, title=title_of(ident), parts=parts, connectors=connectors,
                camera=camera, instruction=instruction, type=type)


# The instructions of the levels that introduce nothing new.
LOOK_AROUND = "Some <color=#FFD400>bolts</color> hide round the side: swipe to look around!"
IN_ORDER = "Some <color=#FFD400>bolts</color> hide behind a part: bring it down first!"


# --- Cantilever: shelves on a stone post ----------------------------------------------------------
# A stone post with wooden shelves sticking out of its sides, alternating left and right, each
# resting on a short stone stub under its inner end and carrying a crate at its far end. Each shelf
# is bolted twice: on its own front face and on the post beside it. On a hidden shelf (the lowest
# `hidden` of the right side) a wooden cleat stands on the shelf a little off the post and the second
# bolt sits in the slot between them, on the cleat's left face towards the back: out of sight from
# the start view, which looks from the front right. The player swipes round to find it.
# Freed, a shelf tips off its stub and drops its crate; a `jib` on top tips off the same way.

def cantilever(ident, rng, shelves=3, hidden=1, jib=False, instruction=None):
    post_half, depth, spacing = 0.5, 1.0, rng.choice([1.5, 1.7, 1.9])
    height = 0.9 + spacing * shelves
    post = dict(name="Post", kind="stone", position=[0, height / 2, 0], scale=[2 * post_half, height, depth],
                color=STONE)
    parts, plan = [post], []
    for index in range(shelves):
        side = -1 if index % 2 == 0 else 1  # the lowest shelf on the left
        y = snap(0.9 + spacing * index + 0.125)
        length = rng.choice([2.0, 2.2, 2.4])
        name = "Shelf%d" % (index + 1)
        parts.append(dict(name=name, kind="plank", position=[side * (post_half + 0.002 + length / 2), y, 0],
                          scale=[length, 0.25, 1.2], mass=1.2, color=rng.choice(WOOD_COLORS)))
        # The stub carries the shelf's inner 0.4 m: its weight sits beyond, so freed it tips off.
        parts.append(dict(name=name + "Stub", kind="stone", position=[side * (post_half + 0.2), y - 0.125 - 0.2, 0],
                          scale=[0.4, 0.4, 1.0], color=STONE))
        parts.append(crate("Crate%d" % (index + 1), side * (post_half + length - 0.35), y + 0.125,
                           size=rng.choice([0.5, 0.6]), color=rng.choice(LOAD_COLORS), tall=rng.random() < 0.3))
        plan.append((name, side, y))
    if jib:
        jib_y = snap(height + 0.125)
        parts.append(dict(name="Jib", kind="plank", position=[-1.1, jib_y, 0], scale=[2.8, 0.25, 0.9], mass=1.2,
                          color=rng.choice(WOOD_COLORS)))
        parts.append(crate("CrateJib", -2.1, jib_y + 0.125, color=rng.choice(LOAD_COLORS)))
    connectors = []
    hidden_right = [name for name, side, _ in plan if side > 0][:hidden]
    for name, side, y in plan:
        connectors.append(bolt(name + "Front", "front", [side * (post_half + 0.3), y, -0.6 - OUT], parts))
        if name in hidden_right:
            # The slot is wide enough for the bolt and a finger's view from the left, above the stub.
            parts.append(cleat(name + "Cleat", post_half + 0.4, y + 0.125, size=0.6))
            connectors.append(bolt(name + "Slot", "left", [post_half + 0.4 - OUT, y + 0.125 + 0.302, CLEAT_BOLT_Z],
                                   parts))
        else:
            connectors.append(bolt(name + "Post", "front", [side * (post_half - 0.22), y, -depth / 2 - OUT], parts))
    if jib:
        for index, x in enumerate((-0.15, 0.25)):
            connectors.append(bolt("JibBolt%d" % (index + 1), "up", [x, height + 0.25 + OUT, 0], parts))
    reach = max(abs(p["position"][0]) + p["scale"][0] / 2 for p in parts if p["kind"] == "plank")
    camera = framed(2 * reach, height + (0.8 if jib else 0.3), rng.choice([-18, -16]), 12)
    return demolition_level(ident, parts, connectors, camera, instruction or LOOK_AROUND)


# --- Scaffold: decks between two stone poles -------------------------------------------------------
# Two stone poles and wooden decks hung between them one above the other, each with loads. A deck is
# bolted at both ends on its front face; on a `hidden` deck the right bolt sits on the inner face of
# a wooden cleat at the deck's right end instead, at the back, out of sight from the start view.
# Freed, a deck drops onto the one below, which then carries the pile until it goes too.

def scaffold(ident, rng, decks=3, hidden=1, instruction=None):
    gap = rng.choice([2.6, 3.0, 3.4])  # between the poles' inner faces
    pole_width, depth, spacing = 0.5, 1.0, rng.choice([1.4, 1.6])
    height = 0.8 + spacing * decks + 0.6
    parts = [dict(name="Pole" + name, kind="stone", position=[sign * (gap / 2 + pole_width / 2), height / 2, 0],
                  scale=[pole_width, height, 0.8], color=STONE) for name, sign in (("Left", -1), ("Right", 1))]
    width = gap - 0.1  # 5 cm clear of each pole, so a freed deck drops freely
    plan = []
    for index in range(decks):
        y = snap(0.8 + spacing * index + 0.125)
        name = "Deck%d" % (index + 1)
        parts.append(dict(name=name, kind="plank", position=[0, y, 0], scale=[width, 0.25, depth], mass=1.5,
                          color=rng.choice(WOOD_COLORS)))
        # Loads stand in the middle, beyond the reach of the bolts at the deck's ends.
        loads = rng.choice([1, 2]) if gap > 2.8 else 1
        for load in range(loads):
            x = 0.0 if loads == 1 else (-0.35 if load == 0 else 0.35)
            parts.append(crate("%sLoad%d" % (name, load + 1), x, y + 0.125, size=rng.choice([0.45, 0.55]),
                               color=rng.choice(LOAD_COLORS), tall=rng.random() < 0.4))
        plan.append((name, y))
    connectors = []
    hidden_decks = {plan[i][0] for i in rng.sample(range(decks), min(hidden, decks))}
    for name, y in plan:
        connectors.append(bolt(name + "Left", "front", [-width / 2 + 0.25, y, -depth / 2 - OUT], parts))
        if name in hidden_decks:
            # A cleat at the deck's right end, its bolt on the face towards the middle, at the back.
            inner = width / 2 - 0.65
            parts.append(cleat(name + "Cleat", inner, y + 0.125, size=0.6))
            connectors.append(bolt(name + "Right", "left", [inner - OUT, y + 0.125 + 0.302, CLEAT_BOLT_Z], parts))
        else:
            connectors.append(bolt(name + "Right", "front", [width / 2 - 0.25, y, -depth / 2 - OUT], parts))
    camera = framed(gap + 2 * pole_width, height, rng.choice([-20, -18]), rng.choice([12, 16]))
    return demolition_level(ident, parts, connectors, camera, instruction or LOOK_AROUND)


# --- Bridge: spans hung between stone piers --------------------------------------------------------
# A row of stone piers with wooden spans hung between them, each span with its load, bolted at both
# ends; on the last `hidden` spans the right bolt sits on the inner face of a wooden cleat at the
# span's right end, at the back, out of sight from the start view. Freed, a span drops to the
# ground between its piers and its load tumbles.

def bridge(ident, rng, spans=2, hidden=1, instruction=None):
    pier_width, depth = 0.6, 1.0
    gap = rng.choice([2.2, 2.5, 2.8])
    deck_y = snap(rng.choice([1.6, 1.9, 2.2]))
    pier_height = deck_y + 0.125 + rng.choice([0.4, 0.6])
    total = spans * gap + (spans + 1) * pier_width
    parts, x = [], -total / 2
    pier_x = []
    for index in range(spans + 1):
        centre = x + pier_width / 2
        pier_x.append(centre)
        parts.append(dict(name="Pier%d" % (index + 1), kind="stone", position=[snap(centre), pier_height / 2, 0],
                          scale=[pier_width, pier_height, 0.8], color=STONE))
        x += pier_width + gap
    width = gap - 0.1
    plan = []
    for index in range(spans):
        centre = snap((pier_x[index] + pier_x[index + 1]) / 2)
        name = "Span%d" % (index + 1)
        parts.append(dict(name=name, kind="plank", position=[centre, deck_y, 0], scale=[width, 0.25, depth],
                          mass=1.5, color=rng.choice(WOOD_COLORS)))
        parts.append(crate(name + "Load", centre - 0.3 + rng.choice([-0.1, 0.0, 0.1]), deck_y + 0.125,
                           size=rng.choice([0.45, 0.55]), color=rng.choice(LOAD_COLORS), tall=rng.random() < 0.5))
        plan.append((name, centre))
    connectors = []
    for index, (name, centre) in enumerate(plan):
        connectors.append(bolt(name + "Left", "front", [centre - width / 2 + 0.25, deck_y, -depth / 2 - OUT], parts))
        if index >= spans - hidden:
            # A cleat at the span's right end, its bolt on the face towards the middle, at the back.
            inner = centre + width / 2 - 0.65
            parts.append(cleat(name + "Cleat", inner, deck_y + 0.125, size=0.6))
            connectors.append(bolt(name + "Right", "left", [inner - OUT, deck_y + 0.125 + 0.302, CLEAT_BOLT_Z], parts))
        else:
            connectors.append(bolt(name + "Right", "front", [centre + width / 2 - 0.25, deck_y, -depth / 2 - OUT],
                                   parts))
    camera = framed(total, pier_height + 0.6, rng.choice([-24, -21]), rng.choice([14, 18]))
    return demolition_level(ident, parts, connectors, camera, instruction or LOOK_AROUND)


# --- Screen: shelves behind a wooden screen ------------------------------------------------------
# A stone wall with shelves bolted on through their top faces, each resting on a stone ledge under
# its back and carrying a crate. A wooden screen stands bolted to the ground in front of the lower
# shelves, more than a bolt's reach away, and hides their bolts: the player frees the screen first,
# it falls forward flat, and the shelves behind it come into view. Freed, a shelf tips forward off
# its ledge and drops its crate.

def screen(ident, rng, columns=2, rows=2, screens=1, instruction=None):
    shelf_length, shelf_depth = rng.choice([1.6, 1.8]), 0.9
    pitch_x = shelf_length + 0.5
    wall_width = columns * pitch_x + 0.6
    row_height = rng.choice([1.2, 1.35])
    first_row = 1.6  # the lowest shelves stay above the reach of the screen's foot bolts
    wall_height = first_row + row_height * rows + 0.3
    parts = [dict(name="Wall", kind="stone", position=[0, wall_height / 2, 0.3], scale=[wall_width, wall_height, 0.6],
                  color=STONE)]
    shelves = []
    for row in range(rows):
        y = snap(first_row + row_height * row + 0.125)
        for column in range(columns):
            x = snap((column - (columns - 1) / 2) * pitch_x)
            name = "Shelf%d%s" % (row + 1, "ABC"[column])
            parts.append(dict(name=name, kind="plank", position=[x, y, -shelf_depth / 2 - 0.002],
                              scale=[shelf_length, 0.25, shelf_depth], mass=1.0, color=rng.choice(WOOD_COLORS)))
            # The ledge carries the shelf's back 0.3 m only: freed, it tips forward.
            parts.append(dict(name=name + "Ledge", kind="stone", position=[x, y - 0.125 - 0.125, -0.15],
                              scale=[shelf_length, 0.25, 0.3], color=STONE))
            # Between the shelf's two bolts, so that it hides neither.
            parts.append(crate(name + "Crate", x, y + 0.125, z=-0.55,
                               size=rng.choice([0.4, 0.5]), color=rng.choice(LOAD_COLORS), tall=rng.random() < 0.3))
            shelves.append((name, x, y))
    # The screen's back stays beyond the reach of the shelves' bolts (1 m from them).
    screen_height = first_row + 0.9 + rng.choice([0.0, 0.2])
    screen_width = wall_width / screens - 0.2 if screens > 1 else wall_width - rng.choice([0.4, 0.8])
    screen_parts = []
    for index in range(screens):
        across = 0.0 if screens == 1 else snap((index - (screens - 1) / 2) * (wall_width / screens))
        panel, _ = designs.tilted_leg("Screen%d" % (index + 1), -1.45, 5, screen_height, 0.2, screen_width, -1,
                                      axis="z", across=across, mass=2.0, color=rng.choice(["#8FBF5A", "#6FA8DC"]))
        parts.append(panel)
        screen_parts.append((panel["name"], across))
    connectors = []
    for name, x, y in shelves:
        for index, offset in enumerate((-shelf_length / 4, shelf_length / 4)):
            connectors.append(bolt("%sBolt%d" % (name, index + 1), "up", [x + offset, y + 0.125 + OUT, -0.2], parts))
    for name, across in screen_parts:
        for index, offset in enumerate((-screen_width / 3, screen_width / 3)):
            connectors.append(bolt("%sFoot%d" % (name, index + 1), "front", [across + offset, 0.3, -1.45 - 0.16],
                                   parts))
    camera = framed(wall_width, wall_height, rng.choice([-8, -4, 4, 8]), rng.choice([10, 12]), depth=2.5)
    return demolition_level(ident, parts, connectors, camera, instruction or IN_ORDER)


# --- Arch: wooden blocks on two stone piers -------------------------------------------------------
# A round arch of wooden blocks springing from two stone piers, a crate on its crown. A bolt on the
# front face holds each joint between blocks and the right foot to its pier; the left foot is held
# by a wooden chock on its pier, bolted on the chock's outer face, out of sight from the start view.
# Freed, the blocks fall in between the piers.

def arch(ident, rng, blocks=5, instruction=None):
    radius, ring, depth = rng.choice([1.6, 1.9, 2.2]), 0.4, 0.8
    spring = snap(rng.choice([1.2, 1.5]))  # the piers' height, where the arch springs from
    pier_width = 1.0
    parts = []
    for name, sign in (("Left", -1), ("Right", 1)):
        parts.append(dict(name="Pier" + name, kind="stone", position=[sign * radius, spring / 2, 0],
                          scale=[pier_width, spring, depth], color=STONE))
    # The blocks lie along the chords of a half circle (an odd count keeps the crown level), each a
    # little short of its chord so that no two blocks overlap at their outer corners.
    step = math.pi / blocks
    length = 2 * radius * math.sin(step / 2) - ring * math.tan(step / 2) - 0.02
    centre = radius * math.cos(step / 2)
    wood = rng.sample(WOOD_COLORS, 2)
    blocks_parts = []
    for index in range(blocks):
        middle = math.pi - step * (index + 0.5)
        blocks_parts.append(dict(name="Block%d" % (index + 1), kind="block",
                                 position=[snap(centre * math.cos(middle)), snap(spring + centre * math.sin(middle)), 0],
                                 scale=[snap(length), ring, depth], rotation=[0, 0, round(math.degrees(middle) - 90, 4)],
                                 mass=0.8, color=wood[index % 2]))
    lift = spring + 0.002 - min(levelgen.lowest_point(p) for p in blocks_parts)
    for part in blocks_parts:
        part["position"][1] = snap(part["position"][1] + lift)
    parts += blocks_parts
    # A chock on the left pier against the foot block's outer side.
    foot = blocks_parts[0]
    rotation = levelgen.rotation_matrix(foot["rotation"])
    outer = min(foot["position"][0] + sum(rotation[0][i] * h * foot["scale"][i] / 2 for i, h in enumerate(signs))
                for signs in [(a, b, c) for a in (-1, 1) for b in (-1, 1) for c in (-1, 1)])
    chock = cleat("Chock", -radius - pier_width / 2, spring, size=min(0.5, outer - 0.03 + radius + pier_width / 2),
                  depth=depth)
    parts.append(chock)
    crown = max(p["position"][1] for p in blocks_parts) + ring / 2
    parts.append(crate("Crown", 0, crown, size=0.5, color=rng.choice(LOAD_COLORS)))
    connectors = []
    front = -depth / 2 - OUT
    for index in range(blocks + 1):
        angle = math.pi - step * index
        name = "Joint%d" % index
        if index == 0:
            # The left foot is held by the chock, bolted on its outer face, out of sight from the start view.
            connectors.append(bolt(name, "left", [-radius - pier_width / 2 - OUT, chock["position"][1], 0.15], parts))
        elif index == blocks:
            connectors.append(bolt(name, "front", [radius, spring + 0.1, front], parts))
        else:
            connectors.append(bolt(name, "front", [radius * math.cos(angle), spring + lift + radius * math.sin(angle),
                                                   front], parts))
    camera = framed(2 * radius + pier_width, crown + 0.5, rng.choice([-16, -12]), 12)
    return demolition_level(ident, parts, connectors, camera, instruction or LOOK_AROUND)

def demolition_scene(level):
    design = dict(file=structure_file(level["id"]), camera=level["camera"],
                  scene=dict(file=scene_file(level["id"]), name=title_of(level["id"]),
                             type=level.get("type", 0), instruction=level.get("instruction")))
    return design, designs.scene(design)


def write(level):
    design = dict(file=structure_file(level["id"]), title=level["title"], parts=level["parts"],
                  connectors=level["connectors"])
    levelgen.write_json(design["file"], levelgen.structure_prefab(design))
    _, scene = demolition_scene(level)
    levelgen.write_json(scene_file(level["id"]), scene)


def problems(level):
    found = levelgen.check(dict(file=structure_file(level["id"]), **level), verbose=False)
    hidden = set(hidden_at_start(level))
    for connector in level["connectors"]:
        # A bolt on a left face is there to be found by swiping round: it must not show at the start.
        if connector["facing"] == "left" and connector["name"] not in hidden:
            found.append("%s: %s on a left face is in sight at the start view" % (level["id"], connector["name"]))
    if not hidden:
        found.append("%s: every connector is in sight at the start view: none needs an orbit or a part "
                     "gone first" % level["id"])
    return found


FAMILIES = {"table": table, "cantilever": cantilever, "scaffold": scaffold, "bridge": bridge, "screen": screen,
            "arch": arch}

# The candidates of this kind: id, family, seed and parameters. The same entry always writes the
# same files; tools/levelgen/order.py puts the proven ones into content/build.json. The first of each
# family introduces it.
CANDIDATES = [
    ("demolition-cantilever-201", "cantilever", 201, dict(shelves=2, hidden=1, instruction=
        "Free every <color=#FFD400>shelf</color>: one bolt hides round the side!")),
    ("demolition-cantilever-203", "cantilever", 203, dict(shelves=3, hidden=1, jib=True)),
    ("demolition-cantilever-204", "cantilever", 204, dict(shelves=4, hidden=1)),
    ("demolition-cantilever-207", "cantilever", 207, dict(shelves=2, hidden=1)),
    ("demolition-cantilever-208", "cantilever", 208, dict(shelves=5, hidden=2)),
    ("demolition-cantilever-210", "cantilever", 210, dict(shelves=5, hidden=2, jib=True)),
    ("demolition-scaffold-301", "scaffold", 301, dict(decks=2, hidden=1, instruction=
        "Bring the <color=#FFD400>scaffold</color> down: swipe to find the bolt on the side!")),
    ("demolition-scaffold-303", "scaffold", 303, dict(decks=3, hidden=2)),
    ("demolition-scaffold-304", "scaffold", 304, dict(decks=4, hidden=1)),
    ("demolition-scaffold-305", "scaffold", 305, dict(decks=4, hidden=2)),
    ("demolition-scaffold-306", "scaffold", 306, dict(decks=4, hidden=3)),
    ("demolition-scaffold-307", "scaffold", 307, dict(decks=2, hidden=2)),
    ("demolition-scaffold-308", "scaffold", 308, dict(decks=3, hidden=3)),
    ("demolition-scaffold-309", "scaffold", 309, dict(decks=5, hidden=3)),
    ("demolition-scaffold-310", "scaffold", 310, dict(decks=6, hidden=4)),
    ("demolition-bridge-401", "bridge", 401, dict(spans=2, hidden=1, instruction=
        "Drop the <color=#FFD400>bridge</color>: one bolt hides behind a block!")),
    ("demolition-bridge-402", "bridge", 402, dict(spans=3, hidden=1)),
    ("demolition-bridge-403", "bridge", 403, dict(spans=3, hidden=1)),
    ("demolition-bridge-404", "bridge", 404, dict(spans=3, hidden=2)),
    ("demolition-bridge-405", "bridge", 405, dict(spans=3, hidden=2)),
    ("demolition-bridge-406", "bridge", 406, dict(spans=3, hidden=2)),
    ("demolition-bridge-407", "bridge", 407, dict(spans=2, hidden=1)),
    ("demolition-screen-502", "screen", 502, dict(columns=2, rows=2, screens=1)),
    ("demolition-screen-504", "screen", 504, dict(columns=2, rows=2, screens=2)),
    ("demolition-screen-505", "screen", 505, dict(columns=1, rows=3, screens=1)),
    ("demolition-screen-506", "screen", 506, dict(columns=1, rows=3, screens=1)),
    ("demolition-screen-507", "screen", 507, dict(columns=1, rows=2, screens=1)),
    ("demolition-arch-601", "arch", 601, dict(blocks=5, instruction=
        "Break the <color=#FFD400>arch</color>: its left foot is bolted round the side!")),
    ("demolition-arch-602", "arch", 602, dict(blocks=5)),
    ("demolition-arch-603", "arch", 603, dict(blocks=7)),
    ("demolition-arch-604", "arch", 604, dict(blocks=7)),
    ("demolition-arch-605", "arch", 605, dict(blocks=9)),
    ("demolition-arch-606", "arch", 606, dict(blocks=9)),
    ("demolition-arch-607", "arch", 607, dict(blocks=5)),
    ("demolition-arch-609", "arch", 609, dict(blocks=11)),
]

# Proven by tools/levelgen/prove.py but left out of the build by a test of the shipped build:
#   demolition-arch-608: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   demolition-cantilever-205: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   demolition-cantilever-206: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   demolition-cantilever-209: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   demolition-scaffold-302: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   demolition-screen-501: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   demolition-cantilever-202: the hint found no winning move at one point of the hint style's play (the hint style test)
#   demolition-screen-503: the hint style stood watching for good in the shipped build's hint style test
