"""The drop levels, as data: chutes of stone carrying the ball above a green and a red pad.

A chute is a stone ramp on a stone pillar with three pieces the player can free:

  stone ramp | trapdoor | gate | stone run-out
                 ball ->  ||

The ball rests on the trapdoor, a plank bolted to the end of the stone ramp, and leans on the gate,
a board standing in the slot between the trapdoor and the run-out, bolted at its foot to the
bracket pillar under the run-out. Freeing the trapdoor drops it and the ball straight down onto
whatever pad lies under it; freeing the gate lets the board slide down the slot and the ball roll
on down the run-out and off its end. Every piece is bolted to stone only, so the whole level stands
perfectly still until a bolt comes out, and no bolt reaches a piece it is not meant to hold.

The structures are written with the demolition levels' generator (tools/levelgen), the scenes
here, into content/prefabs/drop and content/scenes; the actors (actors.py) into content/prefabs/drop.

Run from the repository root: python3 tools/droplevels/droplevels.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levelgen"))

import actors  # noqa: E402
import designs  # noqa: E402
import levelgen  # noqa: E402

DEPTH = 1.2  # z extent of every chute piece (m)
FRONT = -DEPTH / 2 - 0.08  # z of a connector on a front face
BALL_RADIUS = 0.35
THICK = 0.25  # ramp, trapdoor and run-out thickness (m)
GATE = 0.16  # gate board thickness (m)
GATE_UP = 0.42  # how far the gate stands above the chute's surface (m)
GATE_DOWN = 1.6  # how far the gate hangs below the surface (m); fallen, its top is below the chute
GATE_AHEAD = 0.3  # how far the gate board stands out in front of the chute (m)
GAP = 0.004
# A freed trapdoor flutters down (linear drag, 1/s) while the ball drops freely off it, so the ball
# lands on the pad first, not on the trapdoor lying on top of it.
TRAPDOOR_DRAG = 4.0  # clearance between neighbouring pieces (m)

STONE = "#8E959E"
WOOD = "#C9834A"
GATE_COLOR = "#D8B04A"


def chute(prefix, top, angle, side, ramp=1.7, trap=1.5, runout=1.3, stops=False, hang=GATE_DOWN):
    """One chute whose surface passes through `top` (x, y) at the ramp/trapdoor junction and falls
    by `angle` degrees towards `side` (+1 right, -1 left). `stops` ends the run-out in a stone lip
    instead of leaving it open. `ramp` None leaves out the ramp and its pillar: the chute then
    carries on from stone already there (another chute's run-out ending at `top`). Returns parts,
    connectors and the places that matter."""
    a = math.radians(angle)
    d = (side * math.cos(a), -math.sin(a))  # down the chute
    n = (side * math.sin(a), math.cos(a))  # up from its surface

    def at(s, up=0.0):
        return [top[0] + s * d[0] + up * n[0], top[1] + s * d[1] + up * n[1]]

    rotation = [0, 0, -side * angle]
    parts, connectors = [], []
    if ramp is not None:
        ramp_center = at(-ramp / 2 - GAP / 2, -THICK / 2)
        parts.append(dict(name=prefix + "Ramp", kind="stone", position=ramp_center + [0],
                          scale=[ramp, THICK, DEPTH], rotation=rotation, color=STONE))
        # The pillar stands under the ramp's high end, out of reach of the trapdoor's bolt.
        pillar_x = at(-ramp + 0.3)[0]
        pillar_top = at(-ramp + 0.3, -THICK)[1] + 0.05
        parts.append(dict(name=prefix + "Pillar", kind="stone", position=[pillar_x, pillar_top / 2, 0],
                          scale=[0.5, pillar_top, 0.8], color=STONE))
    trap_center = at(trap / 2, -THICK / 2)
    parts.append(dict(name=prefix + "Trapdoor", kind="plank", position=trap_center + [0], scale=[trap, THICK, DEPTH],
                      rotation=rotation, mass=1.5, drag=TRAPDOOR_DRAG, color=WOOD))
    connectors.append(dict(name=prefix + "TrapdoorBolt", facing="front", position=at(0.28, -THICK / 2) + [FRONT],
                           grips=[prefix + "Trapdoor"]))
    # The gate stands just past the trapdoor's upper end corner, the run-out just past the gate.
    corner = at(trap)
    gate_inner = corner[0] + side * GAP
    gate_x = gate_inner + side * GATE / 2
    gate_outer = gate_inner + side * (GATE + GAP)
    gate_height = GATE_UP + hang
    gate_y = corner[1] + GATE_UP - gate_height / 2
    # The gate board stands out in front of the chute, so its bolt is the nearest to the play view.
    parts.append(dict(name=prefix + "Gate", kind="beam", position=[gate_x, gate_y, -GATE_AHEAD / 2],
                      scale=[GATE, gate_height, DEPTH + GATE_AHEAD], mass=0.8, color=GATE_COLOR))
    # The run-out starts where the gate's outer face meets the chute's surface line.
    s_outer = (gate_outer - top[0]) * side / math.cos(a)
    # Its bottom corner at the slot must clear the gate too: shift it by the thickness' lean.
    s_start = s_outer + THICK * math.tan(a) + GAP
    runout_center = at(s_start + runout / 2, -THICK / 2)
    parts.append(dict(name=prefix + "RunOut", kind="stone", position=runout_center + [0],
                      scale=[runout, THICK, DEPTH], rotation=rotation, color=STONE))
    # The bracket pillar under the run-out, its face against the gate's foot.
    foot_y = corner[1] - hang
    bracket_w = 0.4
    bracket_x = gate_outer + side * bracket_w / 2
    bracket_top = at(s_start + 0.05, -THICK)[1] + 0.02
    parts.append(dict(name=prefix + "Bracket", kind="stone", position=[bracket_x, bracket_top / 2, 0],
                      scale=[bracket_w, bracket_top, 0.8], color=STONE))
    bolt_y = foot_y + 0.28
    connectors.append(dict(name=prefix + "GateBolt", facing="front", position=[gate_x, bolt_y, FRONT - GATE_AHEAD],
                           grips=[prefix + "Gate"]))
    end = at(s_start + runout)
    if stops:
        parts.append(dict(name=prefix + "Lip", kind="stone", position=[end[0] - side * 0.1, end[1] + 0.2, 0],
                          scale=[0.2, 0.8, DEPTH], color=STONE))
    # The ball leans on the gate with its lowest point on the trapdoor.
    r = BALL_RADIUS + 0.002
    s_ball = ((gate_inner - top[0]) * side - r * (1 + math.sin(a))) / math.cos(a)
    ball = at(s_ball, r)
    return dict(parts=parts, connectors=connectors, trap_x=trap_center[0], gate_x=gate_x, end=end, ball=ball,
                foot=foot_y)


def pad(kind, x, width, z=0.0, depth=2.0, height=0.0):
    """A target pad and what marks it at a glance, drawn on top of it (no colliders): a white ring
    and a green flag on the right one, a dark cross on a wrong one. A pad `height` m up stands on
    a stone plinth, which decides nothing (the ball that hits its side falls on to the ground)."""
    x = round(x, 4)
    objects = [{"prefab": "prefabs/drop/%s-pad.json" % kind,
                "overrides": {"transform": {"position": [x, round(height + 0.1, 4), z],
                                            "scale": [round(width, 4), 0.2, depth]}}}]
    if height > 0:
        objects.append({"name": "PadPlinth", "transform": {"position": [x, round(height / 2, 4), z],
                                                          "scale": [round(width - 0.2, 4), round(height, 4),
                                                                    depth - 0.2]},
                        "components": [{"type": "Engine.BoxCollider"},
                                       {"type": "Engine.RigidBody", "fields": {"isKinematic": True}},
                                       mesh("Box", STONE)]})
    top = round(height + 0.205, 4)
    if kind == "right":
        ring = min(width, depth) * 0.7
        flag_x = round(x + width / 2 - 0.2, 4)
        objects.append({"name": "RightPadMark", "transform": {"position": [x, top, z]}, "children": [
            {"name": "Ring", "transform": {"scale": [ring, 0.01, ring]},
             "components": [mesh("Cylinder", "#F4FFF4", shadows=False)]},
            {"name": "Bull", "transform": {"position": [0, 0.002, 0], "scale": [ring * 0.72, 0.01, ring * 0.72]},
             "components": [mesh("Cylinder", "#3FC74A", shadows=False)]},
            {"name": "Centre", "transform": {"position": [0, 0.004, 0], "scale": [ring * 0.3, 0.01, ring * 0.3]},
             "components": [mesh("Cylinder", "#F4FFF4", shadows=False)]},
        ]})
        objects.append({"name": "RightPadFlag", "transform": {"position": [flag_x, top, z + depth / 2 - 0.2]},
                        "children": [
            {"name": "Pole", "transform": {"position": [0, 0.6, 0], "scale": [0.06, 0.6, 0.06]},
             "components": [mesh("Cylinder", "#EDEDED")]},
            {"name": "Cloth", "transform": {"position": [-0.25, 1.0, 0], "scale": [0.5, 0.32, 0.03]},
             "components": [mesh("Box", "#2FB84A")]},
        ]})
    else:
        arm = min(width, depth) * 0.75
        objects.append({"name": "WrongPadMark", "transform": {"position": [x, top, z]}, "children": [
            {"name": "Bar" + str(i), "transform": {"rotation": [0, angle, 0], "scale": [arm, 0.02, 0.2]},
             "components": [mesh("Box", "#7A1E1E", shadows=False)]} for i, angle in enumerate((45, -45))]})
    return objects


def mesh(kind, color, shadows=True):
    fields = {"mesh": kind, "color": color}
    if not shadows:
        fields["castShadows"] = False
    return {"type": "Engine.MeshRenderer", "fields": fields}


def actor(kind, ident, position):
    return {"id": ident, "prefab": "prefabs/drop/%s-actor.json" % kind,
            "overrides": {"transform": {"position": [round(v, 4) for v in position]}}}


def finish_prefab(prefab, design):
    """What the generator does not write: the generator tags its stone "Ground", but here the ball
    rolls along stone, which must decide nothing, so the stone keeps the ground layer (bolts hold to
    it) and loses the tag; and a part's linear drag."""
    drags = {p["name"]: p["drag"] for p in design["parts"] if "drag" in p}
    for child in prefab["objects"][0]["children"]:
        if child.get("tag") == "Ground":
            child["tag"] = "Untagged"
        name = child.get("overrides", {}).get("name")
        if name in drags:
            body = child["overrides"].setdefault("components", {}).setdefault("Engine.RigidBody", {"fields": {}})
            body["fields"]["drag"] = drags[name]
    return prefab


def scene(level):
    structure = level["structure"].replace("content/", "", 1)
    camera = level["camera"]
    ball = level["ball"]
    objects = [
        {"prefab": "prefabs/drop/drop-level-base.json", "overrides": {"children": {
            "Cameras/MainCamera": {"components": {"Engine.Camera": {"fields": {"fieldOfView": camera["fov"]}}}},
            "Cameras/CameraRig": {"transform": {"position": camera["pivot"]}},
            "Cameras/CameraRig/Yaw": {"transform": {"rotation": [0, camera["yaw"], 0]}},
            "Cameras/CameraRig/Yaw/Pitch": {"transform": {"rotation": [camera["pitch"], 0, 0]}},
            "Cameras/CameraRig/Yaw/Pitch/PlayView": {"transform": {"position": [0, 0, -camera["distance"]]}},
            # The close-up stands on the side the direction from actorA to actorB turns right of:
            # the left actor goes first, so it looks from the play view's side.
            "Cameras/CloseUp": {"components": {"Game.Cameras.FollowCameraComponent": {"fields": dict(
                zip(("actorA", "actorB"), ("bad", "good") if level["bad"][0] < level["good"][0] else ("good", "bad")),
                camHeight=5, camDist=17)}}},
            "ScenarioManager/Scenario": {"components": {"Game.Scenarios.DropScenario": {"fields": {
                "_type": 1,
                "instructionText": {"enabled": True, "value": level["instruction"]},
                "droppedSubject": "ball", "goodGuy": "good", "badGuy": "bad", "dropTarget": "marker"}}}},
        }}},
        {"prefab": "prefabs/structures/ground.json"},
        {"name": "FallOffRemover", "components": [
            {"type": "Game.Structures.FallOffRemover", "fields": {"minHeight": -20}}]},
        {"prefab": structure},
    ]
    # A pad is (kind, x, width), or (kind, x, width, height) for one raised on a plinth.
    for kind, x, w, *raised in level["pads"]:
        objects += pad(kind, x, w, height=raised[0] if raised else 0.0)
    objects += [
        {"id": "ball", "prefab": "prefabs/drop/ball.json", "overrides": {
            "transform": {"position": [round(ball[0], 4), round(ball[1], 4), 0], "scale": [2 * BALL_RADIUS] * 3}}},
        {"id": "marker", "name": "LandingMarker", "transform": {"position": [round(ball[0], 4), 0.215, 0]},
         "children": [
             {"name": "Ring", "transform": {"scale": [0.75, 0.01, 0.75]},
              "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Cylinder", "color": "#FFFFFF",
                                                                         "castShadows": False}}]}]},
        actor("good", "good", level["good"]),
        actor("bad", "bad", level["bad"]),
    ]
    return {"name": level["name"], "objects": objects}


def level_4():
    # The teaching level: the gate lets the ball run down to the green pad, the trapdoor drops it
    # onto the red one beneath.
    c = chute("", top=(-1.2, 2.6), angle=12, side=+1)
    green_x = c["end"][0] + 1.5
    return dict(
        name="Level4", title="GateChute", structure="content/prefabs/drop/level-4-structure.json",
        scene="content/scenes/level-4.json", chutes=[c], ball=c["ball"],
        pads=[("right", green_x, 2.4), ("wrong", c["trap_x"], 1.4)],
        good=[green_x + 0.9, 0, -1.6], bad=[c["trap_x"] - 0.9, 0, -1.6],
        camera=dict(pivot=[1.0, 1.6, 0], yaw=-10, pitch=14, distance=15.5, fov=50),
        instruction="Drop the <color=#FFD24A>ball</color> on the <color=#5BD75B>green</color> pad!")


def level_5():
    # The same chute the other way round, and now the run-out ends over the red pad: only the
    # trapdoor drops the ball where it should go. A player who frees the gate as before loses.
    c = chute("", top=(1.2, 2.6), angle=12, side=-1)
    red_x = c["end"][0] - 1.5
    return dict(
        name="Level5", title="TrapdoorChute", structure="content/prefabs/drop/level-5-structure.json",
        scene="content/scenes/level-5.json", chutes=[c], ball=c["ball"],
        pads=[("right", c["trap_x"], 3.0), ("wrong", red_x, 2.2)],
        good=[c["trap_x"] + 1.2, 0, -1.6], bad=[red_x - 0.3, 0, -1.7],
        camera=dict(pivot=[-0.9, 1.7, 0], yaw=10, pitch=14, distance=14.5, fov=50),
        instruction="Careful! Only the <color=#5BD75B>green</color> pad will do")


def level_6():
    # Two chutes in a row: the upper one's gate sends the ball down onto the lower one, whose
    # trapdoor is over the green pad; the upper trapdoor and the lower run-out lead to red pads.
    # Freeing the lower gate first, or after the ball has come down, also loses.
    upper = chute("Upper", top=(-3.1, 4.6), angle=12, side=+1, ramp=1.3, trap=1.4, runout=1.0)
    x_end, y_end = upper["end"]
    lower_top = (x_end + 1.55, y_end - 0.95 - 1.8 * math.sin(math.radians(12)))
    lower = chute("Lower", top=lower_top, angle=12, side=+1, ramp=1.8, trap=1.4, runout=1.0)
    red_end = lower["end"][0] + 1.3
    return dict(
        name="Level6", title="TwoChutes", structure="content/prefabs/drop/level-6-structure.json",
        scene="content/scenes/level-6.json", chutes=[upper, lower], ball=upper["ball"],
        pads=[("right", lower["trap_x"], 1.8), ("wrong", upper["trap_x"], 1.6), ("wrong", red_end, 2.0)],
        good=[lower["trap_x"] - 0.6, 0, -1.6], bad=[red_end - 0.7, 0, -1.7],
        camera=dict(pivot=[0.8, 2.4, 0], yaw=-16, pitch=14, distance=19.0, fov=50),
        instruction="Two gates, two trapdoors: lead the <color=#FFD24A>ball</color> to the "
                    "<color=#5BD75B>green</color> pad")


LEVELS = [level_4(), level_5(), level_6()]


def design_of(level):
    parts, connectors = [], []
    for c in level["chutes"]:
        parts += c["parts"]
        connectors += c["connectors"]
    for part in parts:
        part["position"] = [round(v, 6) for v in part["position"]]
        part["scale"] = [round(v, 6) for v in part["scale"]]
    for connector in connectors:
        connector["position"] = [round(v, 6) for v in connector["position"]]
    return dict(file=level["structure"], title=level["title"], parts=parts, connectors=connectors)


def check(level):
    """Each bolt must grip exactly its own piece and some stone: a bolt that reached another piece
    would keep that piece up after the piece's own bolt came out."""
    design = design_of(level)
    stones = {p["name"] for p in design["parts"] if p["kind"] == "stone"} | {"Ground"}
    bodies = design["parts"] + [{"name": "Ground", "kind": "stone", "position": [0, -0.5, 0], "scale": [300, 1, 300]}]
    problems = []
    for connector in design["connectors"]:
        found = levelgen.joins(connector, bodies)
        pieces = sorted(name for name in found if name not in stones)
        if pieces != sorted(connector["grips"]) or len(found) == len(pieces):
            problems.append("%s: %s joins %s, meant to grip %s and stone" % (design["file"], connector["name"], found,
                                                                             connector["grips"]))
        connector["holds"] = found
    return problems + levelgen.check(design)


def drop_level_base():
    """The shared level set-up with a drop scenario in the scenario slot."""
    return levelgen.level_base_with({"type": "Game.Scenarios.DropScenario", "fields": {
        "_type": 1,
        "instructionText": {"enabled": True, "value": "Drop the <color=#FFD24A>ball</color> on the "
                                                      "<color=#5BD75B>green</color> pad"},
        "delayTime": 1.0, "followCam": {"enabled": True, "value": "closeUp"}}})


def main():
    problems = []
    for level in LEVELS:
        print(level["structure"])
        problems += check(level)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    levelgen.write_json("content/prefabs/drop/drop-level-base.json", drop_level_base())
    for path, prefab in actors.PREFABS:
        levelgen.write_json(path, prefab)
    for level in LEVELS:
        levelgen.write_json(level["structure"], finish_prefab(levelgen.structure_prefab(design_of(level)), design_of(level)))
        levelgen.write_json(level["scene"], scene(level))
    return 0


if __name__ == "__main__":
    sys.exit(main())
