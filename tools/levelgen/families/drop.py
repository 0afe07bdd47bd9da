"""Drop families: free the ball so that it lands on the green pad.

Every family is built of the drop levels' chutes (tools/droplevels/droplevels.py): a stone ramp, a
trapdoor the ball rests on, a gate it leans on and a stone run-out. The trapdoor drops the ball
straight down, the gate lets it roll on and off the run-out's end; what lies under each way out
decides the level. The families differ in how many ways out there are and in what order they open:

  gate       one chute, green past the run-out (raised or not), red under the trapdoor
  trapdoor   one chute, green under the trapdoor, red past the run-out
  cascade    two chutes, the upper one's run-out feeding the lower one; the lower one's trapdoor or
             its run-out (`way`) leads to green
  steps      one long chute of two trapdoor-and-gate stages over three pads (the last one raised or
             not), the second or the last one (`green`) green
  combo      the cascade's upper chute feeding a steps chute: four pads, the lower chute's first,
             second or last one (`green`) green, up to three bolts in a required order

The seed draws which way the chutes fall, their slope, height and the lengths of their pieces. A
pad under a trapdoor always lies on the ground (see drop_trapdoor), and every chute stands high
enough that a freed gate drops clear of the pad under it (gates_jammed).
"""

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

USUAL = "Drop the <color=#FFD24A>ball</color> on the <color=#5BD75B>green</color> pad!"

# How far past a run-out's end a ball rolling off it comes down on a pad at ground height (m), and
# how much nearer for each metre the pad stands raised.
LANDING = 1.5
LANDING_PER_RAISE = 0.35
# Vertical field of view of every drop level's play view (degrees), and how far back the play view
# stands for each metre of the level's width (m/m; the hand-made drop levels frame 8 m from 15.5 m
# and 10.5 m from 19 m), so that the level fills the portrait screen with its bolts on it.
FOV = 50
DISTANCE_PER_WIDTH = 1.75


def view(left, right, middle_y, side, least=14.5):
    """The play view over the level spanning `left`..`right` (x, m), looking a little along the
    chutes' fall (`side`) from the front, far enough back for the whole width to fit the portrait
    screen."""
    distance = max(least, (right - left) * DISTANCE_PER_WIDTH)
    return dict(pivot=[round((left + right) / 2, 3), middle_y, 0], yaw=-10 * side, pitch=14,
                distance=round(distance, 2), fov=FOV)


# A freed gate must drop this far (m) before it lands on anything, or its top stays in the chute
# (it stands GATE_UP above the surface) and the ball stays jammed against it.
GATE_DROP = droplevels.GATE_UP + 0.18
PAD_TOP = 0.2  # a pad's thickness above the height it stands at (m)


def gates_jammed(level):
    """A gate that would land on a pad under it before it had dropped clear of its chute. Narrowing
    the pad is no way out when a trapdoor lies above it: the fallen trapdoor then covers the pad and
    the ball comes to rest on it. So the chutes stand high enough instead."""
    problems = []
    for kind, x, width, *raised in level["pads"]:
        top = (raised[0] if raised else 0.0) + PAD_TOP
        for c in level["chutes"]:
            under = abs(c["gate_x"] - x) - droplevels.GATE / 2 < width / 2
            if under and c["foot"] - top < GATE_DROP:
                problems.append("%s: the gate at x %.2f would land on the %s pad %.2f m below its foot, "
                                "short of the %.2f m it needs to drop" % (level["id"], c["gate_x"], kind,
                                                                            c["foot"] - top, GATE_DROP))
    return problems


def top_for(gate_height, angle, trap):
    """The height of a chute's top whose surface comes to `gate_height` (m) at its gate."""
    return round(gate_height + trap * math.sin(math.radians(angle)), 3)


def level(ident, chutes, pads, good, bad, camera, instruction):
    return dict(kind="drop", id=ident, name=title_of(ident), title=title_of(ident),
                structure=structure_file(ident), scene=scene_file(ident), chutes=chutes, ball=chutes[0]["ball"],
                pads=pads, good=good, bad=bad, camera=camera, instruction=instruction)


def past_end(c, side, raised=0.0):
    """Where the pad goes that catches the ball rolling off chute `c`'s run-out."""
    return c["end"][0] + side * (LANDING - LANDING_PER_RAISE * raised)


# --- One chute ----------------------------------------------------------------------------------

def drop_gate(ident, rng, instruction=USUAL, raised=0.0):
    """The gate lets the ball roll off the run-out onto the green pad (raised `raised` m on a
    plinth); the trapdoor drops it onto the red one."""
    side = rng.choice([-1, 1])
    angle = rng.choice([10, 12, 14])
    trap = rng.choice([1.3, 1.5])
    c = droplevels.chute("", top=(-1.2 * side, top_for(rng.choice([2.5, 2.7]), angle, trap)), angle=angle,
                         side=side, trap=trap, runout=rng.choice([1.1, 1.3, 1.5]))
    green_x = past_end(c, side, raised)
    green = ("right", green_x, 2.4, raised) if raised else ("right", green_x, 2.4)
    return level(ident, [c], [green, ("wrong", c["trap_x"], 1.4)],
                 good=[green_x + 0.9 * side, 0, -1.6], bad=[c["trap_x"] - 0.9 * side, 0, -1.6],
                 camera=view(min(c["trap_x"], green_x) - 2.2, max(c["trap_x"], green_x) + 2.2, 1.6, side, 15.5),
                 instruction=instruction)


def drop_trapdoor(ident, rng, instruction=USUAL):
    """The trapdoor drops the ball onto the green pad below; the gate lets it roll off the run-out
    onto the red one. A pad under a trapdoor always lies on the ground: a raised one catches the
    falling trapdoor before the ball has dropped past it, and the ball rests on the trapdoor."""
    side = rng.choice([-1, 1])
    angle = rng.choice([10, 12, 14])
    trap = rng.choice([1.4, 1.5, 1.7])
    c = droplevels.chute("", top=(-1.2 * side, top_for(rng.choice([2.5, 2.7, 2.9]), angle, trap)), angle=angle,
                         side=side, trap=trap, runout=rng.choice([1.1, 1.3]))
    red_x = past_end(c, side)
    return level(ident, [c], [("right", c["trap_x"], rng.choice([2.2, 2.6, 3.0])), ("wrong", red_x, 2.2)],
                 good=[c["trap_x"] - 1.2 * side, 0, -1.6], bad=[red_x + 0.3 * side, 0, -1.7],
                 camera=view(*sorted([c["trap_x"] - 2.8 * side, red_x + 1.6 * side]), 1.7, side),
                 instruction=instruction)


# --- Two chutes, one feeding the other ----------------------------------------------------------

def drop_cascade(ident, rng, instruction=USUAL, way="trapdoor"):
    """The upper chute's gate sends the ball down onto the lower chute; `way` ("trapdoor" or
    "gate") is the lower chute's way out that leads to green, the other leads to red, and so does
    the upper trapdoor. Freeing the lower chute's piece that loses before the ball comes down loses
    too (the ball runs through it)."""
    side = rng.choice([-1, 1])
    angle = rng.choice([10, 12])
    upper = droplevels.chute("Upper", top=(-3.1 * side, rng.choice([4.7, 4.9])), angle=angle, side=side,
                             ramp=1.3, trap=1.4, runout=1.0)
    x_end, y_end = upper["end"]
    lower_top = (x_end + 1.55 * side, y_end - 0.95 - 1.8 * math.sin(math.radians(angle)))
    lower = droplevels.chute("Lower", top=lower_top, angle=angle, side=side, ramp=1.8,
                             trap=rng.choice([1.4, 1.6]), runout=1.0)
    end_x = past_end(lower, side) - 0.2 * side
    if way == "trapdoor":
        pads = [("right", lower["trap_x"], 1.8), ("wrong", upper["trap_x"], 1.6), ("wrong", end_x, 2.0)]
        good, bad = lower["trap_x"] - 0.6 * side, end_x - 0.7 * side
    else:
        pads = [("right", end_x, 2.2), ("wrong", upper["trap_x"], 1.6), ("wrong", lower["trap_x"], 1.8)]
        good, bad = end_x + 0.4 * side, upper["trap_x"] - 0.6 * side
    xs = [upper["trap_x"] - 1.6 * side, end_x + 1.4 * side]
    return level(ident, [upper, lower], pads, good=[good, 0, -1.6], bad=[bad, 0, -1.7],
                 camera=view(min(xs), max(xs), 2.4, side, 19.0), instruction=instruction)


# --- One long chute of two stages over three pads -----------------------------------------------

def drop_steps(ident, rng, instruction=USUAL, green="second", raised=0.0):
    """The first stage's gate lets the ball roll on to the second stage's trapdoor, which leans it on
    the second gate; the second gate lets it roll off the end. Three pads lie under the two
    trapdoors and past the end, the last one raised `raised` m, and `green` ("second" or "end")
    says which is green. Freeing the second stage out of turn loses: its gate first lets the ball run through to
    the end, its trapdoor first drops it through the hole."""
    side = rng.choice([-1, 1])
    angle = rng.choice([10, 12])
    first = droplevels.chute("First", top=(-3.6 * side, rng.choice([3.4, 3.6])), angle=angle, side=side,
                             ramp=1.2, trap=1.3, runout=rng.choice([1.1, 1.3]))
    second = droplevels.chute("Second", top=tuple(first["end"]), angle=angle, side=side, ramp=None,
                              trap=1.3, runout=1.0)
    end_x = past_end(second, side, raised)
    kinds = {"second": ("wrong", "right", "wrong"), "end": ("wrong", "wrong", "right")}[green]
    spots = [(first["trap_x"], 1.5), (second["trap_x"], 1.5), (end_x, 2.0)]
    pads = []
    for kind, (x, width), height in zip(kinds, spots, (0.0, 0.0, raised)):
        pads.append((kind, x, width, height) if height else (kind, x, width))
    green_x = spots[kinds.index("right")][0]
    good = green_x + (0.8 if green == "second" else 0.6) * side
    bad = end_x + 0.5 * side if green == "second" else first["trap_x"] - 0.5 * side
    xs = [first["trap_x"] - 1.5 * side, end_x + 1.8 * side]
    return level(ident, [first, second], pads, good=[good, 0, -1.7], bad=[bad, 0, -1.7],
                 camera=view(min(xs), max(xs), 2.0, side, 17.0), instruction=instruction)


# --- Two chutes, the lower one of two stages -----------------------------------------------------

def drop_combo(ident, rng, instruction=USUAL, green="second"):
    """The cascade's upper chute feeding a lower chute of two stages (as in steps): four pads, under
    the upper trapdoor, under the lower chute's two trapdoors and past its end; `green` ("first",
    "second" or "end") says which of the lower chute's three is green. Up to three bolts in a
    required order, with every other order losing."""
    side = rng.choice([-1, 1])
    angle = 12
    upper = droplevels.chute("Upper", top=(-4.6 * side, rng.choice([5.2, 5.4])), angle=angle, side=side,
                             ramp=1.0, trap=1.3, runout=0.9)
    x_end, y_end = upper["end"]
    lower_top = (x_end + 1.55 * side, y_end - 0.95 - 1.8 * math.sin(math.radians(angle)))
    first = droplevels.chute("First", top=lower_top, angle=angle, side=side, ramp=1.8, trap=1.3,
                             runout=rng.choice([1.0, 1.1]))
    second = droplevels.chute("Second", top=tuple(first["end"]), angle=angle, side=side, ramp=None, trap=1.3,
                              runout=0.9)
    end_x = past_end(second, side) - 0.2 * side
    spots = {"first": (first["trap_x"], 1.5), "second": (second["trap_x"], 1.4), "end": (end_x, 1.9)}
    pads = [("wrong", upper["trap_x"], 1.5)] + [("right" if name == green else "wrong", x, width)
                                                 for name, (x, width) in spots.items()]
    green_x = spots[green][0]
    bad_x = upper["trap_x"] if green == "end" else end_x
    xs = [upper["trap_x"] - 1.7 * side, end_x + 1.7 * side]
    return level(ident, [upper, first, second], pads, good=[green_x + 0.3 * side, 0, -1.7],
                 bad=[bad_x + 0.4 * side, 0, -1.7], camera=view(min(xs), max(xs), 2.8, side, 23.5),
                 instruction=instruction)


def write(level):
    design = droplevels.design_of(level)
    levelgen.write_json(level["structure"], droplevels.finish_prefab(levelgen.structure_prefab(design), design))
    levelgen.write_json(level["scene"], droplevels.scene(level))


def problems(level):
    return droplevels.check(level) + gates_jammed(level)


FAMILIES = {"gate": drop_gate, "trapdoor": drop_trapdoor, "cascade": drop_cascade, "steps": drop_steps,
            "combo": drop_combo}

# The candidates of this kind: id, family, seed and parameters. The same entry always writes the
# same files; tools/levelgen/order.py puts the proven ones into content/build.json.
CANDIDATES = [
    ("drop-gate-201", "gate", 201, dict(
        instruction="Unbolt the <color=#FFD24A>gate</color> and the ball rolls on: roll it to the "
                    "<color=#5BD75B>green</color> pad!")),
    ("drop-gate-202", "gate", 202, dict()),
    ("drop-gate-203", "gate", 203, dict(raised=0.6)),
    ("drop-gate-204", "gate", 204, dict()),
    ("drop-gate-205", "gate", 205, dict(raised=0.9)),
    ("drop-gate-206", "gate", 206, dict()),
    ("drop-gate-207", "gate", 207, dict(raised=0.4)),
    ("drop-trapdoor-251", "trapdoor", 251, dict(
        instruction="A <color=#FFD24A>trapdoor</color> drops the ball straight down. Only the "
                    "<color=#5BD75B>green</color> pad will do!")),
    ("drop-trapdoor-252", "trapdoor", 252, dict()),
    ("drop-trapdoor-253", "trapdoor", 253, dict()),
    ("drop-trapdoor-254", "trapdoor", 254, dict()),
    ("drop-trapdoor-255", "trapdoor", 255, dict()),
    ("drop-trapdoor-256", "trapdoor", 256, dict()),
    ("drop-trapdoor-257", "trapdoor", 257, dict()),
    ("drop-cascade-301", "cascade", 301, dict(
        instruction="One chute feeds the next: open them in the right order to reach the "
                    "<color=#5BD75B>green</color> pad")),
    ("drop-cascade-302", "cascade", 302, dict(way="gate")),
    ("drop-cascade-303", "cascade", 303, dict()),
    ("drop-cascade-304", "cascade", 304, dict(way="gate")),
    ("drop-cascade-305", "cascade", 305, dict()),
    ("drop-cascade-306", "cascade", 306, dict(way="gate")),
    ("drop-cascade-307", "cascade", 307, dict()),
    ("drop-steps-352", "steps", 352, dict(green="end")),
    ("drop-steps-353", "steps", 353, dict(raised=0.6)),
    ("drop-steps-354", "steps", 354, dict(green="end", raised=0.5)),
    ("drop-steps-355", "steps", 355, dict(raised=0.9)),
    ("drop-steps-356", "steps", 356, dict(green="end", raised=0.8)),
    ("drop-steps-357", "steps", 357, dict()),
    ("drop-combo-401", "combo", 401, dict(
        green="first", instruction="Four pads and only one <color=#5BD75B>green</color>: open the chutes "
                                   "<color=#FFD24A>in order</color>")),
    ("drop-combo-402", "combo", 402, dict(green="second")),
    ("drop-combo-403", "combo", 403, dict(green="end")),
    ("drop-combo-404", "combo", 404, dict(green="second")),
    ("drop-combo-405", "combo", 405, dict(green="end")),
    ("drop-combo-406", "combo", 406, dict(green="first")),
]

# Proven by tools/levelgen/prove.py but left out of the build by a test of the shipped build:
#   drop-steps-351: the hint found no winning move at one point of the hint style's play (the hint style test)
