"""Part dragging families: a loose part stands between the play view and a bolt, and the player
drags it aside (a finger on a part pulls it along on a spring) before the bolt can be unscrewed.

Every cover is placed from the start view: the line from the camera to the bolt it hides is traced
through the cover's back and front faces, and the cover is made to hold both crossings with a
margin, so the bolt and its plate stay out of sight until the cover moves. A cover stands beyond
the search cube of every bolt, so no connector ever holds it; when the bolt sits higher than a crate
should be tall, the crate stands on a stone plinth (scenery) or on another crate.
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
for tool in ("..", os.path.join("..", "..", "droplevels"), os.path.join("..", "..", "escapelevels")):
    sys.path.insert(0, os.path.normpath(os.path.join(HERE, tool)))

import droplevels  # noqa: E402
import escapelevels  # noqa: E402
import levelgen  # noqa: E402
from families.demolition import demolition_scene, table  # noqa: E402
from families.drop import drop_gate, drop_trapdoor  # noqa: E402
from families.escape import escape_ramp, escape_steps  # noqa: E402
from families.common import LOAD_COLORS, WOOD_COLORS, scene_file, snap, structure_file, title_of  # noqa: E402,F401

CRATE_COLORS = ["#8FBF5A", "#6FA8DC", "#E69138", "#C27BA0", "#D9B44A"]
PLINTH_COLOR = "#6E5A4A"  # a dark stand, apart from the grey stone of the structure
CLEAR = 0.06  # how far a cover stands beyond a bolt's search cube (m)
MARGIN = 0.34  # how far a cover reaches past the sight line to a bolt, every way (m): the plate hides too
TALLEST_CRATE = 1.7  # a cover taller than this is a stack of two crates, or a crate on a plinth (m)


# --- The start view and the covers --------------------------------------------------------------

def eye_of(camera):
    """Where the play view's camera stands: the rig's pivot, turned by yaw then pitch, `distance` back."""
    yaw, pitch, d = math.radians(camera["yaw"]), math.radians(camera["pitch"]), camera["distance"]
    back = [0.0, d * math.sin(pitch), -d * math.cos(pitch)]
    turned = [back[0] * math.cos(yaw) + back[2] * math.sin(yaw), back[1],
              -back[0] * math.sin(yaw) + back[2] * math.cos(yaw)]
    return [p + t for p, t in zip(camera["pivot"], turned)]


def sight_at(eye, bolt, z):
    """(x, y) where the line from the eye to the bolt crosses the plane at depth z."""
    t = (z - eye[2]) / (bolt[2] - eye[2])
    return [eye[0] + t * (bolt[0] - eye[0]), eye[1] + t * (bolt[1] - eye[1])]


def cover(name, bolt, eye, rng, depth=0.6, base=0.0, width=None, outward=0, stack=False, plinth=False,
          mass=3.0, ahead=0.0):
    """The crate (or crates) standing in front of `bolt` (or a list of bolts) that hide it from `eye`, on the ground (or on
    `base`, the top of whatever it stands on). `width` widens it past the sight line (m), towards
    `outward` (-1 -x, +1 +x, 0 both ways); `stack` splits a tall cover into two crates, `plinth`
    stands it on stone when the bolt is high up; `ahead` stands it further out (m). Returns the parts
    (plinth first)."""
    bolts = bolt if isinstance(bolt[0], list) else [bolt]  # one bolt, or several side by side
    back = min(b[2] for b in bolts) - levelgen.SEARCH_HALF_EXTENT - CLEAR - ahead
    front = back - depth
    crossings = [sight_at(eye, b, z) for b in bolts for z in (back, front)]
    low_x = min(c[0] for c in crossings) - MARGIN
    high_x = max(c[0] for c in crossings) + MARGIN
    if width and width > high_x - low_x:
        grow = width - (high_x - low_x)
        if outward < 0:
            low_x -= grow
        elif outward > 0:
            high_x += grow
        else:
            low_x, high_x = low_x - grow / 2, high_x + grow / 2
    top = snap(max(c[1] for c in crossings) + MARGIN)
    bottom = snap(min(c[1] for c in crossings) - MARGIN)
    parts = []
    x = snap((low_x + high_x) / 2)
    size_x = snap(high_x - low_x)
    z = snap((back + front) / 2)
    if plinth and bottom - base > 0.3:
        # Stone up to just under the sight line, a crate on it.
        parts.append(dict(name=name + "Plinth", kind="stone", position=[x, (base + bottom) / 2, z],
                          scale=[snap(size_x - 0.3), bottom - base, snap(depth - 0.1)], color=PLINTH_COLOR))
        base = bottom
    color = rng.choice(CRATE_COLORS)
    height = top - base
    if stack and height > 1.0:
        lower = snap(height / 2)
        parts.append(dict(name=name + "Low", kind="block", position=[x, base + lower / 2 + 0.002, z],
                          scale=[size_x, lower, depth], mass=mass, color=color))
        upper = height - lower
        parts.append(dict(name=name + "High", kind="block", position=[x, base + lower + upper / 2 + 0.004, z],
                          scale=[snap(size_x - 0.1), upper, depth], mass=mass * 0.6,
                          color=rng.choice([c for c in CRATE_COLORS if c != color])))
    else:
        parts.append(dict(name=name, kind="block", position=[x, base + height / 2 + 0.002, z],
                          scale=[size_x, height, depth], mass=mass, color=color))
    return parts


def loose_problems(label, connectors, loose):
    """A cover a bolt's search cube reaches would be held by that bolt; covers that overlap push
    each other apart at the start."""
    problems = []
    for index, a in enumerate(loose):
        for b in loose[index + 1:]:
            if all(abs(a["position"][k] - b["position"][k]) < (a["scale"][k] + b["scale"][k]) / 2 - 1e-4
                   for k in range(3)):
                problems.append("%s: the covers %s and %s overlap" % (label, a["name"], b["name"]))
    for connector in connectors:
        reached = levelgen.joins(connector, [p for p in loose if p["kind"] != "stone"])
        if reached:
            problems.append("%s: %s reaches the cover %s" % (label, connector["name"], reached))
    return problems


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


# --- Demolition with covers ---------------------------------------------------------------------

def drag_crate(ident, rng, instruction, stack=False, widths=(None, None), bench=False):
    """The table with a loose crate standing on the ground in front of each foot bolt: from the play
    view the crates hide the bolts, so the player drags them aside first. Only the feet are bolted
    (the top rests on the legs), so no falling part knocks a crate aside before the player does.
    `stack` makes each cover two crates, one on the other; `bench` one long crate before both feet,
    dragged aside once for each of them."""
    level = table(ident, rng)
    level["connectors"] = [c for c in level["connectors"] if c["name"].startswith("Foot")]
    level["camera"].update(yaw=rng.choice([-4, 0, 4]), pitch=rng.choice([14, 18]), distance=9.5)
    level["camera"]["pivot"][1] -= 0.5  # the crates stand low: the view looks down a little further
    eye = eye_of(level["camera"])
    level["loose"] = []
    if bench:
        feet = [c["position"] for c in level["connectors"]]
        level["loose"] = cover("Bench", feet, eye, rng, mass=5.0)
    for (name, crate, side), width in zip((("FootLeft", "LeftCrate", -1), ("FootRight", "RightCrate", 1)),
                                          () if bench else widths):
        foot = next(c for c in level["connectors"] if c["name"] == name)
        level["loose"] += cover(crate, foot["position"], eye, rng, width=width, outward=side, stack=stack)
    level["parts"] += level["loose"]
    level["instruction"] = instruction
    return level


def shelf_post(ident, rng, shelves=3, instruction=None):
    """Shelves bolted onto the front of a stone post's side, alternating left and right, every one
    with a crate at its far end, two bolts on each: freed, each tips off the post and drops its crate.
    (The demolition kind's cantilevers hide a bolt behind a cleat; here crates do the hiding.)"""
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


def drag_shelves(ident, rng, instruction, shelves=3, covered=1, stack=False):
    """The cantilever post (shelves bolted to its sides, a crate at each one's far end) with the bolts
    of its `covered` lowest shelves hidden behind crates standing in front of the post."""
    level = shelf_post(ident, rng, shelves=shelves)
    eye = eye_of(level["camera"])
    level["loose"] = []
    for index in range(covered):
        shelf = "Shelf%d" % (index + 1)
        bolts = [c for c in level["connectors"] if c["name"].startswith(shelf + "Bolt")]
        # One crate over both bolts of a shelf, a little wider on the shelf's own side.
        side = 1 if bolts[0]["position"][0] > 0 else -1
        spread = abs(bolts[0]["position"][0] - bolts[1]["position"][0])
        level["loose"] += cover("Cover%d" % (index + 1), [b["position"] for b in bolts], eye, rng,
                                width=spread + 2 * MARGIN + 0.3, outward=side, stack=stack or index > 0,
                                ahead=0.7 * index)
    level["parts"] += level["loose"]
    level["instruction"] = instruction
    return level


def write_demolition(level):
    design = dict(file=structure_file(level["id"]), title=level["title"], parts=level["parts"],
                  connectors=level["connectors"])
    levelgen.write_json(design["file"], levelgen.structure_prefab(design))
    _, scene = demolition_scene(level)
    scene["objects"] += dragging_objects()
    levelgen.write_json(scene_file(level["id"]), scene)


def problems_demolition(level):
    label = structure_file(level["id"])
    return levelgen.check(dict(file=label, **level), verbose=False) + \
        loose_problems(label, level["connectors"], level["loose"])


# --- Drop with covers ---------------------------------------------------------------------------

def chute_covers(level, rng, covered):
    """Crates before the chute's bolts named in `covered` ("GateBolt", "TrapdoorBolt"): the gate's bolt
    sits low, so its crate stands on the ground; the trapdoor's on a stone plinth."""
    eye = eye_of(level["camera"])
    level["loose"] = []
    for connector in level["chutes"][0]["connectors"]:
        for name in covered:
            if connector["name"].endswith(name):
                level["loose"] += cover(name.replace("Bolt", "Crate"), connector["position"], eye, rng,
                                        plinth=name == "TrapdoorBolt")
    return level


def drag_gate_chute(ident, rng, instruction, covered=("GateBolt",)):
    """The gate chute over the green pad, its gate bolt (the one that wins) hidden behind a crate on
    the ground; the trapdoor's bolt, which drops the ball onto the red pad, in plain view, or hidden
    too (`covered` names both), so that which crate to move is the question."""
    return chute_covers(drop_gate(ident, rng, instruction), rng, covered)


def drag_trapdoor_chute(ident, rng, instruction, covered=("TrapdoorBolt",)):
    """The trapdoor chute over the green pad, its trapdoor bolt (the one that wins) hidden behind a
    crate on a stone plinth; the gate's bolt, which lets the ball run on to the red pad, in view or
    hidden too."""
    return chute_covers(drop_trapdoor(ident, rng, instruction), rng, covered)


def write_drop(level):
    design = droplevels.design_of(level)
    design["parts"] = design["parts"] + level["loose"]
    levelgen.write_json(level["structure"], droplevels.finish_prefab(levelgen.structure_prefab(design), design))
    scene = droplevels.scene(level)
    scene["objects"] += dragging_objects()
    levelgen.write_json(level["scene"], scene)


def problems_drop(level):
    design = droplevels.design_of(level)
    return droplevels.check(level) + loose_problems(level["structure"], design["connectors"], level["loose"])


# --- Escape with covers -------------------------------------------------------------------------

def escape_cover(level, rng, *bolt_names):
    parts = []
    for name in bolt_names:
        bolt = next(c for c in level["connectors"] if c["name"] == name)
        parts += cover(name.replace("Bolt", "Crate"), bolt["position"], eye_of(level["camera"]), rng, plinth=True)
    level["parts"] = level["parts"] + parts
    level["loose"] = parts
    return level


def drag_ramp(ident, rng, instruction):
    """The single ramp down from the cat's terrace, its bolt hidden behind a crate on a stone plinth
    in front of the terrace's edge."""
    level = escape_ramp(ident, rng, instruction)
    level["connectors"][0] = escapelevels.ramp_bolt("RampBolt", level["ramps"][0], ["Terrace", "Ramp"])
    return escape_cover(level, rng, "RampBolt")


def drag_steps(ident, rng, instruction, hidden="LowerBolt"):
    """The two ramps down a stepped cliff, both bolted at the front, one of them ("LowerBolt",
    "UpperBolt") or both ("UpperBolt+LowerBolt") hidden behind crates on stone plinths."""
    level = escape_steps(ident, rng, instruction)
    level["connectors"] = [escapelevels.ramp_bolt("UpperBolt", level["ramps"][0], ["Terrace", "UpperRamp"]),
                           escapelevels.ramp_bolt("LowerBolt", level["ramps"][1], ["Ledge", "LowerRamp"])]
    return escape_cover(level, rng, *hidden.split("+"))


def write_escape(level):
    # The escape writer knows stone only: the crates join the structure after it.
    crates = [p for p in level["parts"] if p["kind"] != "stone"]
    scene = escapelevels.scene(dict(level, parts=[p for p in level["parts"] if p["kind"] == "stone"]))
    structure = next(o for o in scene["objects"] if o.get("id") == "structure")
    structure["children"] += [levelgen.part_object(p) for p in crates]
    # Only the crates are for dragging: a finger that grabbed a freed ramp could swing it back over
    # its hinge onto the terrace, where the cat can no longer use it.
    for child in structure["children"]:
        if child.get("id", "").startswith("ramp") and child.get("tag") == "StructurePart":
            child["tag"] = "Untagged"
    scene["objects"] += dragging_objects()
    levelgen.write_json(scene_file(level["id"]), scene)


def problems_escape(level):
    label = scene_file(level["id"])
    return levelgen.check(dict(escapelevels.design_for_check(level), file=label), verbose=False) + \
        loose_problems(label, level["connectors"], level["loose"])


# --- The kind's interface -----------------------------------------------------------------------

FAMILIES = {"crate": drag_crate, "shelves": drag_shelves, "gate": drag_gate_chute,
            "trapdoor": drag_trapdoor_chute, "ramp": drag_ramp, "steps": drag_steps}
WRITERS = {"demolition": (write_demolition, problems_demolition), "drop": (write_drop, problems_drop),
           "escape": (write_escape, problems_escape)}


def write(level):
    WRITERS[level["kind"]][0](level)


def problems(level):
    return WRITERS[level["kind"]][1](level)


DRAG = "Crates hide the bolts: <color=#FFD400>drag a crate</color> aside, then unscrew!"

CHOOSE = "Crates hide both bolts: <color=#FFD400>drag</color> the right one aside!"
BOTH = ("GateBolt", "TrapdoorBolt")

# The candidates of this kind: id, family, seed and parameters. The same entry always writes the
# same files; tools/levelgen/order.py puts the proven ones into content/build.json.
CANDIDATES = [
    ("drag-crate-121", "crate", 121, dict(instruction="Crates hide the bolts: put a finger on a "
                                                  "<color=#FFD400>crate</color> and drag it aside!")),
    ("drag-crate-122", "crate", 122, dict(instruction=DRAG, stack=True)),
    ("drag-crate-123", "crate", 123, dict(instruction=DRAG, widths=(1.6, None))),
    ("drag-crate-124", "crate", 124, dict(instruction=DRAG, stack=True, widths=(None, 1.5))),
    ("drag-crate-125", "crate", 125, dict(instruction="A long crate hides both feet: "
                                                  "<color=#FFD400>drag it</color> one way, then the other!",
                                          bench=True)),
    ("drag-gate-161", "gate", 161, dict(instruction="Crates hide the bolts: <color=#FFD400>drag them</color> "
                                                "aside and send the <color=#FFD24A>ball</color> to the "
                                                "<color=#5BD75B>green</color> pad!", covered=BOTH)),
    ("drag-gate-162", "gate", 162, dict(instruction=CHOOSE, covered=BOTH)),
    ("drag-gate-164", "gate", 164, dict(instruction=CHOOSE, covered=BOTH)),
    ("drag-trapdoor-171", "trapdoor", 171, dict(instruction="Crates hide the bolts: <color=#FFD400>drag them</color> "
                                                        "aside and drop the <color=#FFD24A>ball</color> "
                                                        "straight down!", covered=BOTH)),
    ("drag-trapdoor-174", "trapdoor", 174, dict(instruction=CHOOSE, covered=BOTH)),
    ("drag-ramp-181", "ramp", 181, dict(instruction="A crate hides the ramp's bolt: "
                                                "<color=#FFD400>drag it</color> away for the cat!")),
    ("drag-steps-191", "steps", 191, dict(instruction="Free both ramps for the cat: one bolt hides "
                                                  "behind a <color=#FFD400>crate</color>!")),
    ("drag-steps-192", "steps", 192, dict(instruction="Free both ramps for the cat!", hidden="UpperBolt")),
    ("drag-steps-193", "steps", 193, dict(instruction="Free both ramps for the cat!", hidden="UpperBolt+LowerBolt")),
]

# Proven by tools/levelgen/prove.py but left out of the build by a test of the shipped build:
#   drag-gate-163: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   drag-shelves-141: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   drag-shelves-142: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   drag-shelves-143: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   drag-shelves-144: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   drag-shelves-145: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   drag-trapdoor-173: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   drag-ramp-182: the hint style found no move to show (the hint style test)
#   drag-ramp-183: a finger at its start view does not grab its bolt (the start view reach test)
