"""Escape families: lower the ramps so that the cat can walk to its friend."""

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


# --- Escape -------------------------------------------------------------------------------------

def names_of(ident):
    """Where escapelevels writes the level and what it calls it."""
    title = title_of(ident)
    return dict(scene=scene_file(ident), name=title, structureName=title + "Structure")


def escape_ramp(ident, rng, instruction):
    stone, ramp = escapelevels.stone, escapelevels.ramp
    height = rng.choice([2.0, 2.4, 2.8])
    length = snap(height * 1.5)
    edge = -0.6
    parts = [stone("Terrace", -3.4, edge, 0.0, height),
             stone("Yard", edge, edge + length + 3.6, 0.0, 0.2, color=escapelevels.STONE_DARK)]
    slope = ramp("Ramp", [edge + 0.25, height], length, 0.2)
    connectors = [escapelevels.ramp_bolt("RampBolt", slope, ["Terrace", "Ramp"],
                                         facing=rng.choice(["front", "front", "back"]))]
    friend_x = edge + length + 3.0
    return dict(kind="escape", id=ident, **names_of(ident), parts=parts, ramps=[slope], connectors=connectors,
                cat=[-2.3, height, 0], cat_yaw=90, friend=[friend_x, 0.2, 0], friend_yaw=45,
                camera=dict(pivot=[(friend_x - 3.4) / 2, height, 0], yaw=rng.choice([-6, 0, 6]), pitch=12,
                            distance=17.0 + length, fov=50),
                instruction=instruction)


def escape_steps(ident, rng, instruction):
    stone, ramp = escapelevels.stone, escapelevels.ramp
    top = rng.choice([3.6, 4.0])
    mid = rng.choice([1.8, 2.0])
    ledge_end = rng.choice([2.0, 2.4])
    parts = [stone("Terrace", -4.2, -2.0, 0.0, top), stone("Ledge", -2.0, ledge_end, 0.0, mid),
             stone("Yard", ledge_end, ledge_end + 6.4, 0.0, 0.2, color=escapelevels.STONE_DARK)]
    upper = ramp("UpperRamp", [-1.75, top], 3.0, mid)
    lower = ramp("LowerRamp", [ledge_end + 0.25, mid], 3.0, 0.2)
    faces = rng.choice([("front", "back"), ("back", "front"), ("front", "front")])
    connectors = [escapelevels.ramp_bolt("UpperBolt", upper, ["Terrace", "UpperRamp"], facing=faces[0]),
                  escapelevels.ramp_bolt("LowerBolt", lower, ["Ledge", "LowerRamp"], facing=faces[1])]
    return dict(kind="escape", id=ident, **names_of(ident), parts=parts, ramps=[upper, lower], connectors=connectors,
                cat=[-3.3, top, 0], cat_yaw=90, friend=[ledge_end + 5.6, 0.2, 0], friend_yaw=45,
                camera=dict(pivot=[ledge_end - 0.2, top * 0.8, 0], yaw=-10, pitch=10, distance=25.5, fov=50),
                instruction=instruction)


def write(level):
    levelgen.write_json(scene_file(level["id"]), escapelevels.scene(level))


def problems(level):
    return levelgen.check(dict(escapelevels.design_for_check(level), file=scene_file(level["id"])), verbose=False)


FAMILIES = {"ramp": escape_ramp, "steps": escape_steps}

# The candidates of this kind: id, family, seed and parameters. The same entry always writes the
# same files; tools/levelgen/order.py puts the proven ones into content/build.json.
CANDIDATES = [
    ("escape-ramp-131", "ramp", 131, dict(instruction="Lower the <color=#FFD24A>ramp</color> for the cat!")),
    ("escape-steps-171", "steps", 171, dict(instruction="Free both ramps for the cat!")),
]
