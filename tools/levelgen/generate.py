#!/usr/bin/env python3
"""Writes the generated levels (number 10 on) from families of designs, each drawn from a seed.

    python3 tools/levelgen/generate.py                 # write every level of LEVELS below
    python3 tools/levelgen/generate.py --only 12 14    # write only these levels
    python3 tools/levelgen/generate.py --check         # only check the joins, write nothing

A family is a function (rng, **params) that returns a level of one kind, written as plainly as the
hand-made designs (tools/levelgen/designs.py, tools/droplevels, tools/escapelevels), whose helpers
it reuses: the same parts, connectors, join checks and scene writers, and so the same shared level
base. LEVELS lists, in build order, the number, family, seed and parameters of each level; the
same entry always writes the same files. The written JSON is what ships; a level goes into
content/build.json only once tools/levelgen/prove.py has proven it (its verdicts are kept in
content/verdicts/level-N.json).

Families:
  demolition  table      a top on two flared legs, bolts on the front (and, with back=True, some
                         on the back, found by orbiting)
              cantilever shelves bolted to a stone post on alternating sides, each with a crate
                         on its far end: freed, they tip off
  drop        gate       a chute whose gate lets the ball run out to the green pad
              trapdoor   a chute over the green pad whose run-out ends over the red one
  escape      ramp       a terrace, a ramp bolted upright at its edge and the yard below
              steps      two ramps in a chain down a stepped cliff
  drag        crate      the table with a tall loose crate standing in front of each foot bolt: the
                         player drags the crates aside to reach the bolts (part dragging)
"""

import argparse
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "droplevels"))
sys.path.insert(0, os.path.join(HERE, "..", "escapelevels"))

import designs  # noqa: E402
import droplevels  # noqa: E402
import escapelevels  # noqa: E402
import levelgen  # noqa: E402

snap = designs.snap
WOOD_COLORS = ["#C9634A", "#B85A44", "#C98B4F", "#D07A4A"]
LOAD_COLORS = ["#D9A55A", "#E0524A", "#4A90E0", "#F2C46D"]


def structure_file(number):
    return "content/prefabs/levels/level-%d-structure.json" % number


def scene_file(number):
    return "content/scenes/level-%d.json" % number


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


def table(number, rng, back=False, instruction=None):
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
    return dict(kind="demolition", number=number, title="Table%d" % number,
                parts=[t["top"], *t["legs"], *t["loads"]], connectors=connectors,
                camera=dict(pivot=[0, height / 2 + 0.3, 0], yaw=rng.choice([-10, -6, 6, 10]), pitch=14,
                            distance=8.5, fov=50),
                instruction=instruction)


def cantilever(number, rng, shelves=3, instruction=None):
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
    return dict(kind="demolition", number=number, title="Cantilever%d" % number, parts=parts,
                connectors=connectors, type=1,
                camera=dict(pivot=[0, height / 2 + 0.3, 0], yaw=rng.choice([-8, 8]), pitch=12,
                            distance=6.0 + 2.2 * shelves, fov=50),
                instruction=instruction)


def demolition_scene(level):
    design = dict(file=structure_file(level["number"]), camera=level["camera"],
                  scene=dict(file=scene_file(level["number"]), name="Level%d" % level["number"],
                             type=level.get("type", 0), instruction=level.get("instruction")))
    return design, designs.scene(design)


# --- Part dragging ------------------------------------------------------------------------------

def drag_crate(number, rng, instruction):
    """The table with a tall loose crate standing on the ground in front of each foot bolt: from the
    play view the crates hide the bolts, so the player drags them aside first. The crates stand
    beyond the bolts' search cubes, so no connector holds them."""
    level = table(number, rng)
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
    level["title"] = "CrateInTheWay%d" % number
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


# --- Drop ---------------------------------------------------------------------------------------

def drop_gate(number, rng, instruction):
    side = rng.choice([-1, 1])
    angle = rng.choice([10, 12, 14])
    c = droplevels.chute("", top=(-1.2 * side, rng.choice([2.4, 2.6, 2.8])), angle=angle, side=side)
    green_x = c["end"][0] + 1.5 * side
    cx = (c["trap_x"] + green_x) / 2
    return dict(kind="drop", number=number, name="Level%d" % number, title="GateChute%d" % number,
                structure=structure_file(number), scene=scene_file(number), chutes=[c], ball=c["ball"],
                pads=[("right", green_x, 2.4), ("wrong", c["trap_x"], 1.4)],
                good=[green_x + 0.9 * side, 0, -1.6], bad=[c["trap_x"] - 0.9 * side, 0, -1.6],
                camera=dict(pivot=[cx, 1.6, 0], yaw=-10 * side, pitch=14, distance=15.5, fov=50),
                instruction=instruction)


def drop_trapdoor(number, rng, instruction):
    side = rng.choice([-1, 1])
    c = droplevels.chute("", top=(-1.2 * side, rng.choice([2.4, 2.6])), angle=rng.choice([10, 12]), side=side)
    red_x = c["end"][0] + 1.5 * side
    cx = (c["trap_x"] + red_x) / 2
    return dict(kind="drop", number=number, name="Level%d" % number, title="TrapdoorChute%d" % number,
                structure=structure_file(number), scene=scene_file(number), chutes=[c], ball=c["ball"],
                pads=[("right", c["trap_x"], 3.0), ("wrong", red_x, 2.2)],
                good=[c["trap_x"] - 1.2 * side, 0, -1.6], bad=[red_x + 0.3 * side, 0, -1.7],
                camera=dict(pivot=[cx, 1.7, 0], yaw=-10 * side, pitch=14, distance=14.5, fov=50),
                instruction=instruction)


# --- Escape -------------------------------------------------------------------------------------

def escape_ramp(number, rng, instruction):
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
    return dict(kind="escape", number=number, parts=parts, ramps=[slope], connectors=connectors,
                cat=[-2.3, height, 0], cat_yaw=90, friend=[friend_x, 0.2, 0], friend_yaw=45,
                camera=dict(pivot=[(friend_x - 3.4) / 2, height, 0], yaw=rng.choice([-6, 0, 6]), pitch=12,
                            distance=17.0 + length, fov=50),
                instruction=instruction)


def escape_steps(number, rng, instruction):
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
    return dict(kind="escape", number=number, parts=parts, ramps=[upper, lower], connectors=connectors,
                cat=[-3.3, top, 0], cat_yaw=90, friend=[ledge_end + 5.6, 0.2, 0], friend_yaw=45,
                camera=dict(pivot=[ledge_end - 0.2, top * 0.8, 0], yaw=-10, pitch=10, distance=25.5, fov=50),
                instruction=instruction)


FAMILIES = {
    "table": table, "cantilever": cantilever, "drag-crate": drag_crate,
    "drop-gate": drop_gate, "drop-trapdoor": drop_trapdoor,
    "escape-ramp": escape_ramp, "escape-steps": escape_steps,
}

# The generated levels in build order: number, family, seed, parameters. A level that introduces
# something gets its own instruction; the others repeat their kind's usual one.
LEVELS = [
    (10, "table", 101, dict(instruction="Unscrew every <color=#FFD400>bolt</color>!")),
    (11, "drop-gate", 111, dict(instruction="Drop the <color=#FFD24A>ball</color> on the "
                                            "<color=#5BD75B>green</color> pad!")),
    # 12 (drag-crate) is not shipped yet: with only its foot bolts the autoplayer drags each crate
    # aside and then unscrews (proven, 3 seeds), but the loose top and loads settle a few mm, which
    # a welded-clusters level must not; with top bolts, a bolt flying out knocks a crate over.
    (12, "drag-crate", 121, dict(instruction="Crates hide the feet: <color=#FFD400>drag a crate</color> "
                                             "aside, then unscrew!")),
    (13, "escape-ramp", 131, dict(instruction="Lower the <color=#FFD24A>ramp</color> for the cat!")),
    # 14 (cantilever, seed 141, two shelves) was dropped: welded as clusters its shelves drift
    # while untouched and fall after other connectors than welded as joints.
    (15, "drop-trapdoor", 151, dict(instruction="Only the <color=#5BD75B>green</color> pad will do!")),
    (16, "table", 161, dict(back=True, instruction="Some <color=#FFD400>bolts</color> hide at the back: "
                                                   "swipe to look around!")),
    (17, "escape-steps", 171, dict(instruction="Free both ramps for the cat!")),
    (18, "cantilever", 181, dict(shelves=3, instruction="Bring every <color=#FFD400>shelf</color> down!")),
    (19, "drop-gate", 191, dict(instruction="Lead the <color=#FFD24A>ball</color> to the "
                                            "<color=#5BD75B>green</color> pad!")),
    (20, "escape-ramp", 201, dict(instruction="Lower the <color=#FFD24A>ramp</color>: look around for "
                                              "its bolt!")),
    (21, "drop-trapdoor", 211, dict(instruction="Careful: only the <color=#5BD75B>green</color> pad!")),
]


def build(entry):
    number, family, seed, params = entry
    return FAMILIES[family](number, random.Random(seed), **params)


def problems_of(level):
    if level["kind"] in ("demolition",):
        return levelgen.check(dict(file=structure_file(level["number"]), **level), verbose=False)
    if level["kind"] == "drop":
        return droplevels.check(level)
    return levelgen.check(dict(escapelevels.design_for_check(level), file=scene_file(level["number"])),
                          verbose=False)


def write(level):
    if level["kind"] == "demolition":
        design = dict(file=structure_file(level["number"]), title=level["title"], parts=level["parts"],
                      connectors=level["connectors"])
        levelgen.write_json(design["file"], levelgen.structure_prefab(design))
        _, scene = demolition_scene(level)
        if level.get("drag"):
            scene["objects"] += dragging_objects()
        levelgen.write_json(scene_file(level["number"]), scene)
    elif level["kind"] == "drop":
        design = droplevels.design_of(level)
        levelgen.write_json(level["structure"], droplevels.finish_prefab(levelgen.structure_prefab(design), design))
        levelgen.write_json(level["scene"], droplevels.scene(level))
    else:
        levelgen.write_json(scene_file(level["number"]), escapelevels.scene(level))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="check the joins and write nothing")
    parser.add_argument("--only", type=int, nargs="*", help="level numbers to write (default: all)")
    args = parser.parse_args()
    chosen = [e for e in LEVELS if not args.only or e[0] in args.only]
    problems = []
    levels = []
    for entry in chosen:
        level = build(entry)
        if level["kind"] == "drag":
            level["kind"] = "demolition"
        levels.append(level)
        problems += problems_of(level)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    if not args.check:
        for level in levels:
            write(level)
    return 0


if __name__ == "__main__":
    sys.exit(main())
