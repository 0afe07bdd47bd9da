"""Escape families: lower the ramps so that the cat can walk to its friend.

Every family stands its ramps upright on the edges of stone steps (tools/escapelevels); what makes
a level more than "take every bolt out" is a crate bolted under the tip of a ramp. Freed while the
ramp still stands, the crate drops to the foot of the cliff, out of the way; left on, it rides the
ramp down and lands under its tip, so the ramp rests on the crate instead of the stone, never
reaches its landing and the cat stays where it is. A careless order (the ramp's bolt before its
crate's) leaves the level unsolved; the right one wins.

The families:
  ramp    one ramp from a terrace down to the yard
  bridge  a drawbridge over a moat, from the cat's bank to a lower one
  steps   a stepped cliff: two ramps in a chain, terrace to ledge to yard
  chain   three slopes in a chain down three steps, the middle one over water when asked
  moat    a drawbridge over a moat to an island, then a ramp from the island down to the yard
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
for tool in ("..", os.path.join("..", "..", "droplevels"), os.path.join("..", "..", "escapelevels")):
    sys.path.insert(0, os.path.normpath(os.path.join(HERE, tool)))

import escapelevels  # noqa: E402
import levelgen  # noqa: E402
import prove  # noqa: E402
from families.common import LOAD_COLORS, scene_file, snap, title_of  # noqa: E402

stone, ramp, ramp_bolt = escapelevels.stone, escapelevels.ramp, escapelevels.ramp_bolt
STONE_DARK = escapelevels.STONE_DARK
WATER = "#4F8FC9"
USUAL = "Free the <color=#FFD24A>ramps</color> for the cat, but mind the <color=#FF8A4A>crates</color>!"
ORBIT = "Turn the view: a <color=#FFD24A>bolt</color> hides at the back. Mind the <color=#FF8A4A>crates</color>!"

CRATE_WIDTH = 1.5  # m across the ramp (the ramp is 1.2 m wide)
HALF_VIEW = math.tan(math.radians(25.0))  # tan of half the vertical field of view (fov 50)
ASPECT = 540.0 / 960.0  # the portrait play view, width over height


# --- Pieces ----------------------------------------------------------------------------------------

def names_of(ident):
    """Where escapelevels writes the level and what it calls it."""
    title = title_of(ident)
    return dict(scene=scene_file(ident), name=title, structureName=title + "Structure")


def tip_crate(name, slope, size, color, width=CRATE_WIDTH):
    """A crate under the tip of an upright ramp (on its face towards +x, the one that ends up below
    once the ramp is down), turned with the ramp, touching it. It is wider than the ramp, so that
    its bolt stands nearer the play view than the ramp's."""
    along = slope["length"] / 2 - size / 2 - 0.05
    below = escapelevels.RAMP_FACE - escapelevels.RAMP_THICKNESS - size / 2 - 0.005
    turned = escapelevels.rotate_z([along, below, 0.0], slope["rotation"])
    o = slope["origin"]
    return dict(name=name, kind="block", position=[o[0] + turned[0], o[1] + turned[1], 0.0],
                scale=[size, size, width], rotation=[0, 0, slope["rotation"]], color=color, mass=1.0)


def crate_bolt(name, crate, slope_name, facing="front"):
    """The bolt on the crate's front (or back) face that holds it to its ramp."""
    half = crate["scale"][2] / 2 + 0.08
    x, y, _ = crate["position"]
    return dict(name=name, facing=facing, position=[x, y, -half if facing == "front" else half],
                holds=[slope_name, crate["name"]])


def camera_for(x0, x1, y0, y1, yaw=0.0, pitch=12.0):
    """A rig that shows x0..x1 by y0..y1 (world metres, z = 0) in the portrait view, with a margin."""
    width, height = (x1 - x0) * 1.12, (y1 - y0) * 1.25
    distance = max(width / (2 * HALF_VIEW * ASPECT), height / (2 * HALF_VIEW))
    return dict(pivot=[round((x0 + x1) / 2, 3), round((y0 + y1) / 2, 3), 0], yaw=yaw, pitch=pitch,
                distance=round(distance, 2), fov=50)


def escape_level(ident, parts, ramps, connectors, cat, friend, camera, instruction, walkable_off=()):
    return dict(kind="escape", id=ident, **names_of(ident), parts=parts, ramps=ramps, connectors=connectors,
                cat=cat, cat_yaw=90, friend=friend, friend_yaw=45, walkable_off=list(walkable_off),
                camera=camera, instruction=instruction)


def top_of(slope):
    """World height of the upright ramp's top end."""
    return slope["hinge"][1] + slope["length"] * math.cos(math.radians(90.0 - slope["rotation"]))


def loaded_ramp(rng, name, hinge, length, lower_y, crate, faces, bolts=1, lean=8.0):
    """A ramp with its bolts and, when `crate`, the crate under its tip and the crate's bolt.

    Returns (ramp, parts, connectors)."""
    slope = ramp(name, hinge, length, lower_y, lean=lean)
    stone_name = faces["stone"]
    connectors = [ramp_bolt(name + "Bolt", slope, [stone_name, name], facing=faces["ramp"])]
    if bolts == 2:
        # The second bolt on the other face, or higher up the same one.
        other = faces.get("second") or ("back" if faces["ramp"] == "front" else "front")
        height = 0.92 if other == faces["ramp"] else 0.8
        connectors.append(ramp_bolt(name + "Bolt2", slope, [stone_name, name], facing=other, height=height))
    parts = []
    if crate:
        box = tip_crate(name + "Crate", slope, crate, rng.choice(LOAD_COLORS))
        parts.append(box)
        connectors.append(crate_bolt(name + "CrateBolt", box, name, facing=faces.get("crate", "front")))
    return slope, parts, connectors


# --- Families ------------------------------------------------------------------------------------

def escape_ramp(ident, rng, instruction=USUAL, bolts=1, back=False, crate=0.6, second=None):
    """One ramp from a terrace down to the yard, a crate under its tip; `bolts` on the ramp, the
    second on the face `second` (default the other one)."""
    height = rng.choice([2.2, 2.4, 2.6, 2.8])
    length = snap(rng.choice([1.4, 1.5, 1.6]) * height)
    edge = -0.6
    slope, extra, connectors = loaded_ramp(rng, "Ramp", [edge + 0.25, height], length, 0.2, crate,
                                           dict(stone="Terrace", ramp="back" if back else "front", second=second),
                                           bolts)
    land = escapelevels.ramp_rest_far_end(slope)[0]
    friend_x = land + rng.choice([2.2, 2.6, 3.0])
    parts = [stone("Terrace", -3.4, edge, 0.0, height),
             stone("Yard", edge, friend_x + 0.8, 0.0, 0.2, color=STONE_DARK)] + extra
    camera = camera_for(-3.4, friend_x + 0.8, 0.0, top_of(slope) + 0.6, yaw=rng.choice([-6, 0, 6]))
    return escape_level(ident, parts, [slope], connectors, [-2.3, height, 0], [friend_x, 0.2, 0], camera,
                        instruction)


def escape_bridge(ident, rng, instruction=USUAL, bolts=1, back=False, crate=0.55, second=None):
    """A drawbridge over a moat from the cat's bank down to a lower one; a crate under its tip."""
    bank = rng.choice([1.4, 1.6, 1.8])
    far = bank - rng.choice([0.5, 0.6, 0.7])
    moat = rng.choice([2.8, 3.2, 3.6])
    length = snap(moat + 0.6)
    edge = -moat / 2
    slope, extra, connectors = loaded_ramp(rng, "Drawbridge", [edge + 0.15, bank], length, far, crate,
                                           dict(stone="CatBank", ramp="back" if back else "front", second=second),
                                           bolts, lean=6.0)
    land = escapelevels.ramp_rest_far_end(slope)[0]
    friend_x = land + rng.choice([2.0, 2.4])
    parts = [stone("CatBank", edge - 3.0, edge, 0.0, bank),
             stone("FriendBank", -edge, friend_x + 0.8, 0.0, far, color=STONE_DARK),
             stone("MoatBed", edge, -edge, 0.0, 0.05, color=WATER)] + extra
    camera = camera_for(edge - 3.0, friend_x + 0.8, 0.0, top_of(slope) + 0.6, yaw=rng.choice([-10, -6, 6]),
                        pitch=14)
    return escape_level(ident, parts, [slope], connectors, [edge - 2.0, bank, 0], [friend_x, far, 0], camera,
                        instruction, walkable_off=["MoatBed"])


def escape_steps(ident, rng, instruction=USUAL, crates=("lower",), back=(), crate=0.55):
    """A stepped cliff: terrace, ledge, yard, and a ramp down each step; crates under the tips of
    the ramps named in `crates` ("upper", "lower"), the ramps named in `back` bolted at the back."""
    top = rng.choice([3.6, 3.8, 4.0])
    mid = rng.choice([1.8, 2.0])
    upper_len = snap(rng.choice([1.5, 1.6]) * (top - mid))
    lower_len = snap(rng.choice([1.5, 1.6]) * (mid - 0.2))
    upper = ramp("UpperRamp", [-1.75, top], upper_len, mid)
    ledge_end = snap(escapelevels.ramp_rest_far_end(upper)[0] + rng.choice([1.6, 2.0]))
    slopes, parts, connectors = [], [], []
    for name, hinge, length, lower_y, stone_name in (("UpperRamp", [-1.75, top], upper_len, mid, "Terrace"),
                                                     ("LowerRamp", [ledge_end + 0.25, mid], lower_len, 0.2, "Ledge")):
        which = "upper" if name.startswith("Upper") else "lower"
        slope, extra, bolts = loaded_ramp(rng, name, hinge, length, lower_y, crate if which in crates else 0,
                                          dict(stone=stone_name, ramp="back" if which in back else "front"))
        slopes.append(slope)
        parts += extra
        connectors += bolts
    land = escapelevels.ramp_rest_far_end(slopes[1])[0]
    friend_x = land + 2.2
    parts = [stone("Terrace", -4.2, -2.0, 0.0, top), stone("Ledge", -2.0, ledge_end, 0.0, mid),
             stone("Yard", ledge_end, friend_x + 0.8, 0.0, 0.2, color=STONE_DARK)] + parts
    camera = camera_for(-4.2, friend_x + 0.8, 0.0, max(top_of(s) for s in slopes) + 0.5, yaw=rng.choice([-10, -6]),
                        pitch=10)
    return escape_level(ident, parts, slopes, connectors, [-3.3, top, 0], [friend_x, 0.2, 0], camera, instruction)


def stepped_chain(ident, rng, heights, bridges, crates, back, crate, instruction):
    """Slopes in a chain down the steps `heights` (terrace first, the yard last at 0.2): slope i
    leads from step i to step i + 1; a slope whose index is in `bridges` is a drawbridge over a moat
    that lies between the two steps. Crates under the tips of the slopes whose indices are in
    `crates`, those in `back` bolted at the back."""
    count = len(heights) - 1
    names = ["UpperRamp", "MiddleRamp", "LowerRamp"][-count:] if count > 1 else ["Ramp"]
    stones = ["Terrace"] + ["Ledge%s" % "ABC"[i] for i in range(count - 1)]
    x = -0.6
    parts, slopes, connectors = [stone("Terrace", x - 2.4, x, 0.0, heights[0])], [], []
    for index in range(count):
        bridge = index in bridges
        drop = heights[index] - heights[index + 1]
        # A crate's bolt keeps clear of the ramp's own (a bolt holds whatever lies within 1 m of it).
        shortest = 2.6 if index in crates else 2.2
        length = snap(rng.choice([3.2, 3.4]) if bridge else max(shortest, rng.choice([1.5, 1.6]) * drop))
        slope, extra, bolts = loaded_ramp(rng, names[index], [x + (0.15 if bridge else 0.25), heights[index]], length,
                                          heights[index + 1], crate if index in crates else 0,
                                          dict(stone=stones[index], ramp="back" if index in back else "front"),
                                          lean=6.0 if bridge else 8.0)
        slopes.append(slope)
        connectors += bolts
        parts += extra
        land = escapelevels.ramp_rest_far_end(slope)[0]
        start = snap(land - 0.9) if bridge else x
        if bridge:
            parts.append(stone("MoatBed%d" % index, x, start, 0.0, 0.05, color=WATER))
        if index + 1 < count:
            x_next = snap(land + rng.choice([1.4, 1.6]))
            parts.append(stone(stones[index + 1], start, x_next, 0.0, heights[index + 1]))
            x = x_next
        else:
            friend_x = land + rng.choice([2.0, 2.4])
            parts.append(stone("Yard", start, friend_x + 0.8, 0.0, heights[-1], color=STONE_DARK))
    camera = camera_for(-3.0, friend_x + 0.8, 0.0, max(top_of(s) for s in slopes) + 0.5, yaw=rng.choice([-10, -6]),
                        pitch=10)
    water = [p["name"] for p in parts if p["name"].startswith("MoatBed")]
    return escape_level(ident, parts, slopes, connectors, [-2.0, heights[0], 0], [friend_x, heights[-1], 0], camera,
                        instruction, walkable_off=water)


def escape_chain(ident, rng, instruction=USUAL, crates=(1,), back=(), water=False, crate=0.5):
    """Three slopes in a chain down three steps (terrace, two ledges, yard); with `water` the middle
    one is a drawbridge over a moat between the ledges. Crates under the tips of the slopes whose
    indices (0 upper, 1 middle, 2 lower) are in `crates`, those in `back` bolted at the back."""
    heights = [rng.choice([4.4, 4.8]), rng.choice([3.0, 3.2]), rng.choice([1.4, 1.6]), 0.2]
    if water:
        heights[2] = heights[1] - 0.6
    return stepped_chain(ident, rng, heights, (1,) if water else (), crates, back, crate, instruction)


def escape_moat(ident, rng, instruction=USUAL, crates=(0,), back=(), crate=0.5):
    """A drawbridge over a moat to an island, then a ramp from the island down to the yard; crates
    under the tips of the slopes whose indices (0 bridge, 1 ramp) are in `crates`."""
    bank = rng.choice([2.6, 2.8, 3.0])
    island = bank - rng.choice([0.5, 0.6])
    return stepped_chain(ident, rng, [bank, island, 0.2], (0,), crates, back, crate, instruction)


# --- Writing and checking -------------------------------------------------------------------------

def write(level):
    levelgen.write_json(scene_file(level["id"]), escapelevels.scene(level))


def view_depth(camera, point):
    """How far `point` lies in front of the start view's camera, along its looking direction (m):
    the nearest connector in reach is the one the best autoplay style takes first."""
    yaw = prove.euler_matrix([0, camera["yaw"], 0])
    pitch = prove.euler_matrix([camera["pitch"], 0, 0])
    rotation = [[sum(yaw[i][k] * pitch[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    eye = [p + o for p, o in zip(camera["pivot"], prove.apply(rotation, [0, 0, -camera["distance"]]))]
    forward = prove.apply(rotation, [0, 0, 1])
    return sum((a - e) * f for a, e, f in zip(point, eye, forward))


def problems(level):
    found = levelgen.check(dict(escapelevels.design_for_check(level), file=scene_file(level["id"])), verbose=False)
    # A crate's bolt must be the first of its ramp's bolts a player reaching for the nearest takes.
    for slope in level["ramps"]:
        name = slope["name"]
        crate = [c for c in level["connectors"] if c["name"] == name + "CrateBolt"]
        bolts = [c for c in level["connectors"] if c["name"].startswith(name + "Bolt")]
        if crate and any(view_depth(level["camera"], b["position"]) <= view_depth(level["camera"], crate[0]["position"])
                         for b in bolts):
            found.append("%s: %s stands nearer the view than its crate's bolt" % (level["id"], name))
    return found


FAMILIES = {"ramp": escape_ramp, "bridge": escape_bridge, "steps": escape_steps, "chain": escape_chain,
            "moat": escape_moat}

# The candidates of this kind: id, family, seed and parameters. The same entry always writes the
# same files; tools/levelgen/order.py puts the proven ones into content/build.json.
CANDIDATES = [
    # One ramp down a terrace.
    ("escape-ramp-301", "ramp", 301, dict(
        instruction="Unscrew the <color=#FF8A4A>crate</color> first, then lower the <color=#FFD24A>ramp</color>!")),
    ("escape-ramp-302", "ramp", 302, dict()),
    ("escape-ramp-303", "ramp", 303, dict(crate=0.7)),
    ("escape-ramp-305", "ramp", 305, dict(back=True, instruction=ORBIT)),
    ("escape-ramp-306", "ramp", 306, dict(bolts=2, second="front", crate=0.5)),
    ("escape-ramp-307", "ramp", 307, dict(bolts=2, back=True, instruction=ORBIT)),
    ("escape-ramp-308", "ramp", 308, dict(crate=0.65)),
    # A drawbridge over a moat.
    ("escape-bridge-401", "bridge", 401, dict(
        instruction="Drop the <color=#FF8A4A>crate</color>, then lower the <color=#FFD24A>drawbridge</color>!")),
    ("escape-bridge-402", "bridge", 402, dict()),
    ("escape-bridge-403", "bridge", 403, dict(bolts=2, instruction=ORBIT)),
    ("escape-bridge-404", "bridge", 404, dict(back=True, instruction=ORBIT)),
    ("escape-bridge-405", "bridge", 405, dict(crate=0.65)),
    ("escape-bridge-407", "bridge", 407, dict(crate=0.45)),
    # Two ramps down a stepped cliff.
    ("escape-steps-502", "steps", 502, dict(crates=("upper",))),
    ("escape-steps-503", "steps", 503, dict(crates=("upper", "lower"))),
    ("escape-steps-504", "steps", 504, dict(crates=("lower",), back=("upper",), instruction=ORBIT)),
    ("escape-steps-505", "steps", 505, dict(crates=("upper",), back=("lower",), instruction=ORBIT)),
    ("escape-steps-506", "steps", 506, dict(crates=("upper", "lower"), back=("lower",), instruction=ORBIT)),
    ("escape-steps-507", "steps", 507, dict(crates=("upper", "lower"), crate=0.6)),
    # Three slopes in a chain.
    ("escape-chain-601", "chain", 601, dict(
        instruction="Three slopes in a row: drop each <color=#FF8A4A>crate</color> before its ramp!")),
    ("escape-chain-602", "chain", 602, dict(crates=(0,))),
    ("escape-chain-603", "chain", 603, dict(crates=(2,), water=True)),
    ("escape-chain-604", "chain", 604, dict(crates=(0, 2))),
    ("escape-chain-605", "chain", 605, dict(crates=(1, 2), water=True)),
    ("escape-chain-606", "chain", 606, dict(crates=(0, 1), water=True)),
    ("escape-chain-607", "chain", 607, dict(crates=(0, 1), back=(2,), instruction=ORBIT)),
    # A drawbridge to an island, then a ramp down.
    ("escape-moat-701", "moat", 701, dict(
        instruction="Cross the moat to the island: drop the <color=#FF8A4A>crate</color> before the bridge!")),
    ("escape-moat-703", "moat", 703, dict(crates=(0, 1))),
    ("escape-moat-704", "moat", 704, dict(crates=(1,), back=(0,), instruction=ORBIT)),
    ("escape-moat-705", "moat", 705, dict(crates=(0, 1), crate=0.6)),
    ("escape-moat-706", "moat", 706, dict(crates=(0,), back=(1,), instruction=ORBIT)),
]

# Proven by tools/levelgen/prove.py but left out of the build by a test of the shipped build:
#   escape-bridge-406: welded as clusters it falls otherwise than jointed (the weld equivalence test)
#   escape-moat-702: the hint found no winning move at one point of the hint style's play (the hint style test)
#   escape-steps-501: the hint found no winning move at one point of the hint style's play (the hint style test)
#   escape-steps-508: the hint found no winning move at one point of the hint style's play (the hint style test)
#   escape-ramp-304: a finger at its start view does not grab its second bolt (the start view reach test)
