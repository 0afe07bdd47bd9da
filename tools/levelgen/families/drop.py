"""Drop families: free the ball so that it lands on the green pad."""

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


# --- Drop ---------------------------------------------------------------------------------------

def drop_gate(ident, rng, instruction):
    side = rng.choice([-1, 1])
    angle = rng.choice([10, 12, 14])
    c = droplevels.chute("", top=(-1.2 * side, rng.choice([2.4, 2.6, 2.8])), angle=angle, side=side)
    green_x = c["end"][0] + 1.5 * side
    cx = (c["trap_x"] + green_x) / 2
    return dict(kind="drop", id=ident, name=title_of(ident), title=title_of(ident),
                structure=structure_file(ident), scene=scene_file(ident), chutes=[c], ball=c["ball"],
                pads=[("right", green_x, 2.4), ("wrong", c["trap_x"], 1.4)],
                good=[green_x + 0.9 * side, 0, -1.6], bad=[c["trap_x"] - 0.9 * side, 0, -1.6],
                camera=dict(pivot=[cx, 1.6, 0], yaw=-10 * side, pitch=14, distance=15.5, fov=50),
                instruction=instruction)


def drop_trapdoor(ident, rng, instruction):
    side = rng.choice([-1, 1])
    c = droplevels.chute("", top=(-1.2 * side, rng.choice([2.4, 2.6])), angle=rng.choice([10, 12]), side=side)
    red_x = c["end"][0] + 1.5 * side
    cx = (c["trap_x"] + red_x) / 2
    return dict(kind="drop", id=ident, name=title_of(ident), title=title_of(ident),
                structure=structure_file(ident), scene=scene_file(ident), chutes=[c], ball=c["ball"],
                pads=[("right", c["trap_x"], 3.0), ("wrong", red_x, 2.2)],
                good=[c["trap_x"] - 1.2 * side, 0, -1.6], bad=[red_x + 0.3 * side, 0, -1.7],
                camera=dict(pivot=[cx, 1.7, 0], yaw=-10 * side, pitch=14, distance=14.5, fov=50),
                instruction=instruction)


def write(level):
    design = droplevels.design_of(level)
    levelgen.write_json(level["structure"], droplevels.finish_prefab(levelgen.structure_prefab(design), design))
    levelgen.write_json(level["scene"], droplevels.scene(level))


def problems(level):
    return droplevels.check(level)


FAMILIES = {"gate": drop_gate, "trapdoor": drop_trapdoor}

# The candidates of this kind: id, family, seed and parameters. The same entry always writes the
# same files; tools/levelgen/order.py puts the proven ones into content/build.json.
CANDIDATES = [
    ("drop-gate-111", "gate", 111, dict(instruction="Drop the <color=#FFD24A>ball</color> on the "
                                               "<color=#5BD75B>green</color> pad!")),
    ("drop-trapdoor-151", "trapdoor", 151, dict(instruction="Only the <color=#5BD75B>green</color> pad will do!")),
]
