"""Part dragging families: a part must be moved by hand besides unscrewing."""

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
from families.demolition import demolition_scene, table  # noqa: E402
from families.common import LOAD_COLORS, WOOD_COLORS, scene_file, snap, structure_file, title_of  # noqa: E402,F401


# --- Part dragging ------------------------------------------------------------------------------

def drag_crate(ident, rng, instruction):
    """The table with a tall loose crate standing on the ground in front of each foot bolt: from the
    play view the crates hide the bolts, so the player drags them aside first. The crates stand
    beyond the bolts' search cubes, so no connector holds them."""
    level = table(ident, rng)
    # Only the feet are bolted (the top rests on the legs): a bolt unscrewed up high would fly out
    # and knock a crate over, so a foot bolt is reached only by dragging its crate aside.
    level["connectors"] = [c for c in level["connectors"] if c["name"].startswith("Foot")]
    # One crate before each foot bolt: with the top bolts out the table still stands on its bolted
    # feet, so no falling part can knock a crate aside and a foot bolt is reached only by a drag.
    for name, crate in (("FootLeft", "LeftCrate"), ("FootRight", "RightCrate")):
        foot = next(c for c in level["connectors"] if c["name"] == name)
        front = foot["position"][2] - levelgen.SEARCH_HALF_EXTENT - 0.35  # the crate's centre, 0.05 m clear
        level["parts"].append(dict(name=crate, kind="block", position=[foot["position"][0], 0.7 + 0.002, front],
                                   scale=[1.0, 1.4, 0.6], mass=4.0, color="#8FBF5A"))
    level["camera"].update(yaw=0, pitch=14)
    level["title"] = title_of(ident)
    level["instruction"] = instruction
    level["drag"] = True
    return level


def dragging_objects():
    """The part dragging set-up: the handle (a kinematic body with the spring that pulls the held
    part) and the touch controller that moves it with the finger."""
    return [
        {"id": "dragHandle", "name": "DragHandle", "active": False, "components": [
            {"type": "Engine.RigidBody", "fields": {"isKinematic": True}},
            {"type": "Engine.SpringJoint", "fields": {"spring": 300, "damper": 20}},
            {"type": "Game.Interaction.Dragger", "fields": {"body": "dragHandle", "joint": "dragHandle"}},
        ]},
        {"name": "PartDragging", "components": [
            {"type": "Game.Interaction.DraggerTouchController", "fields": {"dragger": "dragHandle"}}]},
    ]


def write(level):
    design = dict(file=structure_file(level["id"]), title=level["title"], parts=level["parts"],
                  connectors=level["connectors"])
    levelgen.write_json(design["file"], levelgen.structure_prefab(design))
    _, scene = demolition_scene(level)
    scene["objects"] += dragging_objects()
    levelgen.write_json(scene_file(level["id"]), scene)


def problems(level):
    return levelgen.check(dict(file=structure_file(level["id"]), **level), verbose=False)


FAMILIES = {"crate": drag_crate}

# The candidates of this kind: id, family, seed and parameters. The same entry always writes the
# same files; tools/levelgen/order.py puts the proven ones into content/build.json.
CANDIDATES = [
    ("drag-crate-121", "crate", 121, dict(instruction="Crates hide the feet: <color=#FFD400>drag a crate</color> "
                                                 "aside, then unscrew!")),
]
