#!/usr/bin/env python3
"""Writes the escape levels: a cat cut off from its friend on a stone terrace, and planks held up by
bolts that swing down on a hinge into ramps once freed.

    python3 tools/escapelevels/escapelevels.py            # write content/prefabs/escape/*, content/scenes/level-7..9.json
    python3 tools/escapelevels/escapelevels.py --check    # only report what each connector will join

Every level is a set of stone blocks (kinematic scenery on the ground layer: the only thing the
navigation surface bakes; the grass around is left out of the bake), ramps and the bolts that
hold them up. A ramp is a plank hinged at its upper end above a ledge, standing nearly upright
and bolted to the stone; freed, it swings down about the world z axis until its far end lands on
the stone below, inside the landing trigger of its NavSlopeSurface. The cat walks on the mesh by
its agent and is carried down each ramp by its NavSlopeWalker. Positions are world metres, y up,
the camera looking along +z.

The structures use the demolition levels' generator (tools/levelgen) for the bolted connectors
and its join check; the JSON written here is what ships.
"""

import argparse
import copy
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "levelgen"))
sys.path.insert(0, os.path.join(HERE, "..", "droplevels"))

import actors  # noqa: E402
import levelgen  # noqa: E402

# The cat's agent: its origin floats this high above the mesh, so that the ramp walk targets
# (0.65 m above the ramp's centre line, which runs 0.3 m under the walking face) put it on the face.
CAT_BASE_OFFSET = 0.35
RAMP_THICKNESS = 0.2
RAMP_FACE = 0.3  # height of the walking face above the ramp's origin (m)
RAMP_WIDTH = 1.2
RAMP_OFFSET = 0.8  # how far each walk target lies beyond its end (m)

STONE = "#A7ADB5"
STONE_DARK = "#8E949C"
WOOD = "#C98B4F"


def r(values):
    return [round(v, 6) for v in values]


def stone(name, x0, x1, y0, y1, z0=-1.5, z1=1.5, color=STONE):
    """A stone block between the given bounds."""
    return dict(name=name, kind="stone", position=[(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2],
                scale=[x1 - x0, y1 - y0, z1 - z0], color=color)


def rotate_z(v, degrees):
    a = math.radians(degrees)
    return [v[0] * math.cos(a) - v[1] * math.sin(a), v[0] * math.sin(a) + v[1] * math.cos(a), v[2]]


def ramp(name, hinge, length, lower_y, lean=8.0):
    """A ramp hinged at `hinge` (x, y of its walking face's upper edge; put it 0.25 m out from the
    stone's edge, so that the lower face clears the edge at rest), `length` long, standing
    `lean` degrees off the vertical towards +x; freed, it swings down towards +x until the far
    corner of its lower face rests at height `lower_y`.

    Returns the ramp with its starting pose and its pose at rest."""
    drop = hinge[1] - lower_y

    def corner_drop(angle):
        # The lower face's far corner lies (length, -thickness) from the hinge in the ramp's frame.
        return -rotate_z([length, -RAMP_THICKNESS, 0], -angle)[1]

    lo, hi = 0.0, 89.0
    for _ in range(60):
        mid = (lo + hi) / 2
        if corner_drop(mid) < drop:
            lo = mid
        else:
            hi = mid
    rest = -(lo + hi) / 2
    start = 90.0 - lean
    anchor = [-length / 2, RAMP_FACE, 0.0]  # the hinge in the ramp's own frame

    def origin_at(angle):
        turned = rotate_z(anchor, angle)
        return [hinge[0] - turned[0], hinge[1] - turned[1], 0.0]

    return dict(name=name, length=length, origin=origin_at(start), rotation=start, rest_rotation=rest,
                rest_origin=origin_at(rest), anchor=anchor, hinge=hinge, lower_y=lower_y)


def ramp_rest_far_end(ramp_part):
    """World x, y of the ramp's lower end (on its centre line) at rest."""
    turned = rotate_z([ramp_part["length"] / 2, 0, 0], ramp_part["rest_rotation"])
    o = ramp_part["rest_origin"]
    return [o[0] + turned[0], o[1] + turned[1]]


def ramp_proxy(ramp_part):
    """The ramp's collider as a box part, for the connector join check."""
    centre_local = [0, RAMP_FACE - RAMP_THICKNESS / 2, 0]
    turned = rotate_z(centre_local, ramp_part["rotation"])
    o = ramp_part["origin"]
    return dict(name=ramp_part["name"], kind="plank", position=[o[0] + turned[0], o[1] + turned[1], 0],
                scale=[ramp_part["length"], RAMP_THICKNESS, RAMP_WIDTH], rotation=[0, 0, ramp_part["rotation"]])


def ramp_objects(ramp_part, ident, trigger_size=(1.4, 0.26, 2.0), next_slope=None):
    """The ramp body (with its hinge, end markers and look) and its landing trigger."""
    length = ramp_part["length"]
    body = {
        "id": ident, "name": ramp_part["name"], "tag": "StructurePart", "layer": "StructurePart",
        "transform": {"position": r(ramp_part["origin"]), "rotation": [0, 0, round(ramp_part["rotation"], 6)]},
        "components": [
            {"type": "Engine.BoxCollider", "fields": {
                "center": [0, RAMP_FACE - RAMP_THICKNESS / 2, 0], "size": [length, RAMP_THICKNESS, RAMP_WIDTH]}},
            {"type": "Engine.RigidBody", "fields": {"mass": 1.5, "angularDrag": 2.5}},
            {"type": "Game.Structures.StructurePart"},
            {"type": "Engine.ConfigurableJoint", "fields": {
                "xMotion": 0, "yMotion": 0, "zMotion": 0, "angularXMotion": 0, "angularYMotion": 0,
                "angularZMotion": 2, "anchor": r(ramp_part["anchor"])}},
            {"type": "Engine.NavMeshWalkable", "fields": {"walkable": False}},
        ],
        "children": [
            {"name": "Board", "transform": {"position": [0, RAMP_FACE - RAMP_THICKNESS / 2, 0],
                                            "scale": [length, RAMP_THICKNESS, RAMP_WIDTH]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Box", "color": WOOD}}]},
        ] + [
            # Cleats across the walking face, so the board reads as a ramp.
            {"name": "Cleat%d" % i, "transform": {"position": [x, RAMP_FACE + 0.03, 0], "scale": [0.08, 0.06, RAMP_WIDTH - 0.1]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Box", "color": "#8A5A32"}}]}
            for i, x in enumerate([length * (k / 6.0 - 0.5) for k in range(1, 6)])
        ] + [
            {"id": ident + "EndA", "name": "EndA"},
            {"id": ident + "EndB", "name": "EndB"},
        ],
    }
    far = ramp_rest_far_end(ramp_part)
    trigger = {
        "id": ident + "Landing", "name": ramp_part["name"] + "Landing",
        # A thin slab on the stone, so the ramp's far end reaches it only as it comes to rest: the
        # walk's start is the higher target, and a ramp still swinging high would turn it round.
        "transform": {"position": r([far[0], ramp_part["lower_y"] + 0.02, 0])},
        "components": [
            {"type": "Engine.BoxCollider", "fields": {"isTrigger": True, "size": list(trigger_size)}},
            {"type": "Game.Scenarios.NavSlopeSurface", "fields": dict({
                "parent": ident, "surfaceLenght": length, "offsetDistance": RAMP_OFFSET,
                "targetEndA": ident + "EndA", "targetEndB": ident + "EndB", "forwardAxis": 1,
                "buttomSurface": ident}, **({"nextSlope": next_slope} if next_slope else {}))},
        ],
    }
    return body, trigger


def part_leg(name, position, scale, color):
    return {"name": name, "transform": {"position": r(position), "scale": r(scale)},
            "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Cylinder", "color": color}}]}


def key(t, v):
    return {"time": t, "value": v, "inTangent": 0, "outTangent": 0}


def cycle(length, a, b, phase=0.0):
    """Keys of a smooth back-and-forth between a and b over `length` seconds, starting at `phase`
    (0: at a, 0.5: at b)."""
    if phase == 0.0:
        return {"keys": [key(0, a), key(length / 2, b), key(length, a)]}
    return {"keys": [key(0, b), key(length / 2, a), key(length, b)]}


def cat_controller():
    walk = 0.42
    legs = [("Body/LegFL", 0.0), ("Body/LegBR", 0.0), ("Body/LegFR", 0.5), ("Body/LegBL", 0.5)]
    walk_tracks = [{"path": p, "property": "rotation", "x": cycle(walk, -28, 28, phase)} for p, phase in legs]
    walk_tracks += [
        {"path": "Body", "property": "position", "y": {"keys": [key(0, 0.0), key(walk / 4, 0.035), key(walk / 2, 0.0),
                                                                 key(3 * walk / 4, 0.035), key(walk, 0.0)]}},
        {"path": "Body/Tail", "property": "rotation", "x": cycle(walk, -55, -40), "z": cycle(walk, -12, 12)},
        {"path": "Body/Head", "property": "rotation", "x": cycle(walk / 2, 0, 4)},
    ]
    idle = 2.4
    idle_tracks = [
        {"path": "Body/Torso", "property": "scale", "x": cycle(idle, 0.5, 0.53), "y": cycle(idle, 0.44, 0.475)},
        {"path": "Body/Tail", "property": "rotation", "x": cycle(idle, -62, -58), "z": cycle(idle, -20, 20)},
        {"path": "Body/Head", "property": "rotation", "x": cycle(idle, -3, 3)},
    ]
    return {
        "parameters": [{"name": "WalkSpeed", "type": "float"}],
        "clips": [{"name": "Idle", "length": idle, "loop": True, "tracks": idle_tracks},
                  {"name": "Walk", "length": walk, "loop": True, "tracks": walk_tracks}],
        "states": [{"name": "Move", "blendParameter": "WalkSpeed",
                    "blend": [{"clip": "Idle", "threshold": 0.0}, {"clip": "Walk", "threshold": 0.3}]}],
        "defaultState": "Move",
    }


def cat_prefab():
    """The cat: an orange tabby of primitives facing +z, its feet CAT_BASE_OFFSET below its origin."""
    fur, belly, dark = "#E8923A", "#F6D7A8", "#B8642A"
    feet = -CAT_BASE_OFFSET
    leg_len = 0.22
    hip = feet + leg_len
    eye = {"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": "#1F2A1E"}}

    def leg(name, x, z):
        # A pivot at the hip, the leg hanging from it, a paw at its foot.
        return {"name": name, "transform": {"position": [x, hip, z]}, "children": [
            part_leg("Leg", [0, -leg_len / 2, 0], [0.1, leg_len / 2, 0.1], fur),
            {"name": "Paw", "transform": {"position": [0, -leg_len + 0.02, 0.02], "scale": [0.12, 0.06, 0.14]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": belly}}]}]}

    body = {"name": "Body", "children": [
        {"name": "Torso", "transform": {"position": [0, hip + 0.12, 0], "rotation": [90, 0, 0], "scale": [0.5, 0.44, 0.42]},
         "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Capsule", "color": fur}}]},
        {"name": "Belly", "transform": {"position": [0, hip + 0.06, 0.02], "rotation": [90, 0, 0], "scale": [0.36, 0.3, 0.3]},
         "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Capsule", "color": belly}}]},
        {"name": "Stripe1", "transform": {"position": [0, hip + 0.33, 0.08], "scale": [0.3, 0.03, 0.06]},
         "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Box", "color": dark}}]},
        {"name": "Stripe2", "transform": {"position": [0, hip + 0.33, -0.1], "scale": [0.3, 0.03, 0.06]},
         "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Box", "color": dark}}]},
        leg("LegFL", -0.12, 0.24), leg("LegFR", 0.12, 0.24), leg("LegBL", -0.12, -0.22), leg("LegBR", 0.12, -0.22),
        {"name": "Head", "transform": {"position": [0, hip + 0.32, 0.36]}, "children": [
            {"name": "Skull", "transform": {"scale": [0.38, 0.33, 0.33]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": fur}}]},
            {"name": "Muzzle", "transform": {"position": [0, -0.06, 0.14], "scale": [0.2, 0.13, 0.1]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": belly}}]},
            {"name": "Nose", "transform": {"position": [0, -0.02, 0.19], "scale": [0.05, 0.035, 0.03]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": "#E0708A"}}]},
            {"name": "EyeL", "transform": {"position": [-0.08, 0.04, 0.15], "scale": [0.06, 0.08, 0.04]}, "components": [eye]},
            {"name": "EyeR", "transform": {"position": [0.08, 0.04, 0.15], "scale": [0.06, 0.08, 0.04]}, "components": [eye]},
            {"name": "EarL", "transform": {"position": [-0.11, 0.17, 0.0], "rotation": [0, 0, 20], "scale": [0.1, 0.12, 0.05]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Box", "color": dark}}]},
            {"name": "EarR", "transform": {"position": [0.11, 0.17, 0.0], "rotation": [0, 0, -20], "scale": [0.1, 0.12, 0.05]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Box", "color": dark}}]},
        ]},
        # The tail rises from the rump: a pivot turned back and up, the tail along its +y.
        {"name": "Tail", "transform": {"position": [0, hip + 0.2, -0.3], "rotation": [-60, 0, 0]}, "children": [
            {"name": "TailBase", "transform": {"position": [0, 0.14, 0], "scale": [0.07, 0.14, 0.07]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Capsule", "color": fur}}]},
            {"name": "TailTip", "transform": {"position": [0, 0.3, 0], "scale": [0.075, 0.06, 0.075]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": dark}}]}]},
    ]}
    return {"objects": [{
        "id": "cat", "name": "Cat",
        "components": [
            {"type": "Engine.NavMeshAgent", "fields": {"speed": 1.8, "acceleration": 6.0, "angularSpeed": 360,
                                                       "stoppingDistance": 1.3, "radius": 0.35, "height": 0.8,
                                                       "baseOffset": CAT_BASE_OFFSET}},
            {"type": "Engine.SphereCollider", "fields": {"radius": 0.3}},
            {"type": "Engine.NavMeshWalkable", "fields": {"walkable": False}},
            {"type": "Engine.Animator", "fields": {"controller": cat_controller()}},
            {"type": "Game.Actors.Cat", "fields": {"animator": "cat"}},
            {"type": "Game.Scenarios.NavSlopeWalker"},
        ],
        "children": [body],
    }]}


def friend(ident, position, yaw):
    """The goal: the drop levels' good actor (it waits sad, turns happy when the cat arrives),
    turned by `yaw` from facing the play view."""
    return {"id": ident, "prefab": "prefabs/drop/good-actor.json", "overrides": {
        "name": "Friend", "transform": {"position": r(position), "rotation": [0, yaw, 0]}}}


def escape_level_base():
    """The shared level set-up with an escape scenario in the scenario slot."""
    return levelgen.level_base_with({"type": "Game.Scenarios.EscapeScenario", "fields": {
        "_type": 1, "instructionText": {"enabled": True, "value": "Open the way for the cat!"},
        "delayTime": 1.0, "followCam": {"enabled": True, "value": "closeUp"}}})


# --- The levels -------------------------------------------------------------------------------

def ramp_bolt(name, ramp_part, holds, facing="front", height=0.55):
    """A bolt on the ramp's front (or back) face `height` above its hinge, holding it to the stone."""
    lean_shift = height * math.tan(math.radians(90.0 - ramp_part["rotation"]))
    x = ramp_part["hinge"][0] + RAMP_THICKNESS / 2 + lean_shift
    z = -(RAMP_WIDTH / 2 + 0.08) if facing == "front" else RAMP_WIDTH / 2 + 0.08
    return dict(name=name, facing=facing, position=[x, ramp_part["hinge"][1] + height, z], holds=holds)


def level_7():
    # One ramp: the cat sits on a high terrace, its friend waits below. The ramp stands bolted
    # upright at the terrace's edge; freed, it swings down onto the yard.
    parts = [stone("Terrace", -3.4, -0.6, 0.0, 2.4), stone("Yard", -0.6, 6.6, 0.0, 0.2, color=STONE_DARK)]
    slope = ramp("Ramp", [-0.35, 2.4], 3.6, 0.2)
    connectors = [ramp_bolt("RampBolt", slope, ["Terrace", "Ramp"])]
    return dict(number=7, parts=parts, ramps=[slope], connectors=connectors, cat=[-2.3, 2.4, 0], cat_yaw=90,
                friend=[5.8, 0.2, 0], friend_yaw=45,
                camera=dict(pivot=[1.5, 2.3, 0], yaw=0, pitch=12, distance=19.5, fov=50),
                instruction="Unscrew the <color=#FFD24A>bolt</color> to lower the ramp for the cat!")


def level_8():
    # A drawbridge over a moat: the cat's bank is a little higher than its friend's. The bridge
    # stands upright, bolted at the front and at the back (the back bolt shows after an orbit);
    # only with both out does it swing down across the water.
    parts = [stone("CatBank", -4.6, -1.6, 0.0, 1.4), stone("FriendBank", 1.6, 6.6, 0.0, 0.9, color=STONE_DARK),
             stone("MoatBed", -1.6, 1.6, 0.0, 0.05, color="#4F8FC9")]
    bridge = ramp("Drawbridge", [-1.45, 1.4], 3.6, 0.9, lean=6.0)
    connectors = [ramp_bolt("BridgeFront", bridge, ["CatBank", "Drawbridge"]),
                  ramp_bolt("BridgeBack", bridge, ["CatBank", "Drawbridge"], facing="back", height=0.75)]
    return dict(number=8, parts=parts, ramps=[bridge], connectors=connectors, cat=[-3.6, 1.4, 0], cat_yaw=90,
                friend=[5.6, 0.9, 0], friend_yaw=45, walkable_off=["MoatBed"],
                camera=dict(pivot=[1.0, 1.9, 0], yaw=-14, pitch=14, distance=20, fov=50),
                instruction="Lower the <color=#FFD24A>drawbridge</color>: some bolts hide at the back!")


def level_9():
    # Two ramps in a chain down a stepped cliff: terrace, ledge, yard. Each stands bolted upright
    # at the edge of its step; the cat crosses the upper one first, waits on the ledge if the lower
    # one is still up, and goes on to its friend once both are down.
    parts = [stone("Terrace", -4.2, -2.0, 0.0, 4.0), stone("Ledge", -2.0, 2.4, 0.0, 2.0),
             stone("Yard", 2.4, 8.8, 0.0, 0.2, color=STONE_DARK)]
    upper = ramp("UpperRamp", [-1.75, 4.0], 3.0, 2.0)
    lower = ramp("LowerRamp", [2.65, 2.0], 3.0, 0.2)
    connectors = [ramp_bolt("UpperBolt", upper, ["Terrace", "UpperRamp"]),
                  ramp_bolt("LowerBolt", lower, ["Ledge", "LowerRamp"], facing="back")]
    return dict(number=9, parts=parts, ramps=[upper, lower], connectors=connectors, cat=[-3.3, 4.0, 0],
                cat_yaw=90, friend=[8.0, 0.2, 0], friend_yaw=45,
                camera=dict(pivot=[2.2, 3.2, 0], yaw=-10, pitch=10, distance=25.5, fov=50),
                instruction="Two ramps lead down: free them both for the cat! One bolt hides at the back.")


LEVELS = [level_7(), level_8(), level_9()]


def scene_file(level):
    return level.get("scene") or "content/scenes/level-%d.json" % level["number"]


def design_for_check(level):
    return dict(file=scene_file(level), parts=level["parts"] + [ramp_proxy(p) for p in level["ramps"]],
                connectors=level["connectors"])


def structure_object(level):
    """The level's structure, written into the scene itself: the stone, the ramps, their bolts
    and the ramps' landing triggers (the cat's walker names the first trigger, and ids reach only
    within one file)."""
    children = [levelgen.part_object(p) for p in level["parts"]]
    for child in children:
        # Water and other stone the cat must not walk on.
        if child.get("name") in level.get("walkable_off", ()):
            child["components"].append({"type": "Engine.NavMeshWalkable", "fields": {"walkable": False}})
    for index, part in enumerate(level["ramps"]):
        ident = "ramp%d" % (index + 1)
        next_slope = "ramp%dLanding" % (index + 2) if index + 1 < len(level["ramps"]) else None
        children += list(ramp_objects(part, ident, next_slope=next_slope))
    children += [levelgen.connector_object(c) for c in level["connectors"]]
    return {"id": "structure", "name": level.get("structureName") or "Escape%d" % level["number"],
            "components": [{"type": "Game.Structures.Structure"}], "children": children}


def scene(level):
    camera = level["camera"]
    first_slope = "ramp1Landing" if level["ramps"] else None
    cat = {"prefab": "prefabs/escape/cat.json", "overrides": {
        "transform": {"position": r([level["cat"][0], level["cat"][1] + CAT_BASE_OFFSET, level["cat"][2]]),
                      "rotation": [0, level["cat_yaw"], 0]}}}
    if first_slope:
        cat["overrides"]["components"] = {"Game.Scenarios.NavSlopeWalker": {"fields": {"_slope": first_slope}}}
    return {
        "name": level.get("name") or "Level%d" % level["number"],
        "objects": [
            {"prefab": "prefabs/escape/escape-level-base.json", "overrides": {"children": {
                "Cameras/MainCamera": {"components": {"Engine.Camera": {"fields": {"fieldOfView": camera["fov"]}}}},
                "Cameras/CameraRig": {"transform": {"position": camera["pivot"]}},
                "Cameras/CameraRig/Yaw": {"transform": {"rotation": [0, camera["yaw"], 0]}},
                "Cameras/CameraRig/Yaw/Pitch": {"transform": {"rotation": [camera["pitch"], 0, 0]}},
                "Cameras/CameraRig/Yaw/Pitch/PlayView": {"transform": {"position": [0, 0, -camera["distance"]]}},
                "Cameras/CloseUp": {"components": {"Game.Cameras.FollowCameraComponent": {"fields": {
                    "actorA": "catRef", "actorB": "friend", "camHeight": 4, "camDist": 10}}}},
                "ScenarioManager/Scenario": {"components": {"Game.Scenarios.EscapeScenario": {"fields": {
                    "instructionText": {"enabled": True, "value": level["instruction"]},
                    "subject": "catRef", "target": "friend"}}}},
            }}},
            # The grass is scenery only: the cat walks on stone.
            {"name": "Grass", "components": [{"type": "Engine.NavMeshWalkable", "fields": {"walkable": False}}],
             "children": [{"prefab": "prefabs/structures/ground.json"}]},
            {"name": "FallOffRemover", "components": [
                {"type": "Game.Structures.FallOffRemover", "fields": {"minHeight": -20}}]},
            {"name": "Navigation", "components": [{"type": "Engine.NavMeshSurface", "fields": {
                "layers": ["Ground"], "agentRadius": 0.35, "agentHeight": 0.9, "agentMaxClimb": 0.3,
                "cellSize": 0.1, "cellHeight": 0.05, "tileSize": 48}}]},
            structure_object(level),
            dict(cat, id="catRef"),
            friend("friend", level["friend"], level["friend_yaw"]),
        ],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="report the joins and write nothing")
    args = parser.parse_args()
    problems = []
    for level in LEVELS:
        print(scene_file(level))
        problems += levelgen.check(design_for_check(level))
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    if args.check:
        return 0
    levelgen.write_json("content/prefabs/escape/escape-level-base.json", escape_level_base())
    levelgen.write_json("content/prefabs/escape/cat.json", cat_prefab())
    for level in LEVELS:
        levelgen.write_json(scene_file(level), scene(level))
    return 0


if __name__ == "__main__":
    sys.exit(main())
