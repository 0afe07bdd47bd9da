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


def cantilever(ident, rng, shelves=3, instruction=None):
    """Shelves bolted onto the front of a stone post's side, alternating left and right, every one
    with a crate at its far end: freed, each tips off the post and drops its crate."""
    post_half = 0.5
    spacing = 1.7
    height = 0.9 + spacing * shelves
    post = dict(name="Post", kind="stone", position=[0, height / 2, 0], scale=[2 * post_half, height, 1.0],
                color="#A3A8AF")
    parts, connectors = [post], []
    first = rng.choice([-1, 1])
    for index in range(shelves):
        side = first if index % 2 == 0 else -first
        y = snap(0.9 + spacing * index + 0.125)
        length = rng.choice([2.2, 2.4, 2.6])
        name = "Shelf%d" % (index + 1)
        # The shelf rests on a stub of stone only under its inner 0.4 m: freed, it tips off.
        center_x = side * (post_half + length / 2 - 0.4)
        parts.append(dict(name=name, kind="plank", position=[center_x, y, 0], scale=[length, 0.25, 1.2], mass=1.2,
                          color=rng.choice(WOOD_COLORS)))
        parts.append(dict(name=name + "Stub", kind="stone", position=[side * (post_half + 0.2), y - 0.125 - 0.15, 0],
                          scale=[0.4, 0.3, 1.0], color="#A3A8AF"))
        crate = dict(name="Crate%d" % (index + 1), kind="block",
                     position=[side * (post_half + length - 0.4 - 0.3), y + 0.125 + 0.25 + 0.002, 0],
                     scale=[0.5, 0.5, 0.5], mass=0.6, color=rng.choice(LOAD_COLORS))
        parts.append(crate)
        # Two bolts on the shelf's front face, one each side of where it meets the post's edge.
        for bolt, x in enumerate((side * (post_half - 0.15), side * (post_half + 0.25))):
            holds = ["Post", name, name + "Stub"]
            connectors.append(dict(name="%sBolt%d" % (name, bolt + 1), facing="front",
                                   position=[x, y, -0.6 - 0.08], holds=holds))
    return dict(kind="demolition", id=ident, title=title_of(ident), parts=parts,
                connectors=connectors, type=1,
                camera=dict(pivot=[0, height / 2 + 0.3, 0], yaw=rng.choice([-8, 8]), pitch=12,
                            distance=6.0 + 2.2 * shelves, fov=50),
                instruction=instruction)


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
    return levelgen.check(dict(file=structure_file(level["id"]), **level), verbose=False)


FAMILIES = {"table": table, "cantilever": cantilever}

# The candidates of this kind: id, family, seed and parameters. The same entry always writes the
# same files; tools/levelgen/order.py puts the proven ones into content/build.json.
CANDIDATES = [
    ("demolition-table-101", "table", 101, dict(instruction="Unscrew every <color=#FFD400>bolt</color>!")),
    ("demolition-table-161", "table", 161, dict(back=True, instruction="Some <color=#FFD400>bolts</color> hide at the back: "
                                                            "swipe to look around!")),
    ("demolition-cantilever-181", "cantilever", 181, dict(shelves=3, instruction="Bring every <color=#FFD400>shelf</color> "
                                                                      "down!")),
]
