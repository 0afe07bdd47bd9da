"""The drop levels, as data: a trestle table carrying the ball above a green and a red pad.

Each table stands on two legs that flare outwards and are bolted only to the table top. Freeing a
leg lets it tip outwards; the top, left on the other leg, tips towards the freed side and the ball
rolls off that way. So the side of the first freed leg chooses the pad. The structures are written
with the demolition levels' generator (tools/levelgen), the scenes here.

The scenes are written to content/drop-levels, outside the build: a free-standing table settles by
a few micrometres when the level starts, and shipped structures are expected to stand perfectly
still, welded to the ground. They play with --scene content/drop-levels/level-4.json.

Run from the repository root: python3 tools/droplevels/droplevels.py
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "levelgen"))

import designs  # noqa: E402
import levelgen  # noqa: E402

DEPTH = 1.2
BALL_RADIUS = 0.35


def table(title, file, width=3.4, lean=20, leg=1.8, foot=0.8, extra_parts=(), two_bolts=False):
    leg_right, corner = designs.tilted_leg("LegRight", foot, lean, leg, 0.3, DEPTH, +1, color="#C9634A")
    leg_left, _ = designs.tilted_leg("LegLeft", -foot, lean, leg, 0.3, DEPTH, -1, color="#C9634A")
    # Free-standing: the feet rest on the ground itself (the generator's legs float 2 mm above it,
    # for feet bolted down), so nothing settles when the level starts.
    for leg_part in (leg_left, leg_right):
        leg_part["position"][1] -= 0.002
    top_y = designs.snap(corner[1] - 0.002 + 0.002 + 0.125)
    top = dict(name="TableTop", kind="plank", position=[0, top_y, 0], scale=[width, 0.25, DEPTH], mass=2)
    parts = [top, leg_left, leg_right] + list(extra_parts)
    junction_y = top_y - 0.125
    x = corner[0] + 0.2
    bolts = 2 if two_bolts else 1
    connectors = [
        dict(name="TopLeft", facing="front", position=[-x, junction_y, -DEPTH / 2 - 0.08], bolts=bolts,
             holds=["TableTop", "LegLeft"] + [p["name"] for p in extra_parts if p["position"][0] < 0]),
        dict(name="TopRight", facing="front", position=[x, junction_y, -DEPTH / 2 - 0.08], bolts=bolts,
             holds=["TableTop", "LegRight"] + [p["name"] for p in extra_parts if p["position"][0] > 0]),
    ]
    return dict(file=file, title=title, parts=parts, connectors=connectors, top_y=top_y)


def actor(name, ident, position, body_color, good):
    """A round character of primitives: body, head with eyes, a smile and a frown (only one shows),
    and a small effect above it for each mood."""
    mouth = "#2A1E1A"
    eye = {"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": "#1B1B22"}}
    children = [
        {"id": ident + "Body", "name": "Body", "transform": {"position": [0, 0.0, 0]}, "children": [
            {"name": "Torso", "transform": {"position": [0, 0.45, 0], "scale": [0.6, 0.45, 0.6]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Capsule", "color": body_color}}]},
            {"name": "Head", "transform": {"position": [0, 1.05, 0], "scale": [0.55, 0.55, 0.55]},
             "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": body_color}}],
             "children": [
                {"name": "EyeL", "transform": {"position": [-0.18, 0.1, -0.44], "scale": [0.14, 0.18, 0.1]},
                 "components": [eye]},
                {"name": "EyeR", "transform": {"position": [0.18, 0.1, -0.44], "scale": [0.14, 0.18, 0.1]},
                 "components": [eye]},
                {"id": ident + "Smile", "name": "Smile", "transform": {"position": [0, -0.16, -0.45],
                                                                       "scale": [0.34, 0.08, 0.08]},
                 "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Capsule", "color": mouth}}],
                 "children": []},
                {"id": ident + "Frown", "name": "Frown", "transform": {"position": [0, -0.22, -0.44],
                                                                       "rotation": [0, 0, 90],
                                                                       "scale": [0.08, 0.2, 0.08]},
                 "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": mouth}}]},
             ] + ([{"name": "Horn" + s, "transform": {"position": [x, 0.48, 0], "rotation": [0, 0, -x * 60],
                                                       "scale": [0.1, 0.25, 0.1]},
                    "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Cylinder", "color": "#3A2020"}}]}
                   for s, x in (("L", -0.25), ("R", 0.25))] if not good else [])},
        ]},
        {"id": ident + "Happy", "name": "HappyVFX", "active": False, "transform": {"position": [0, 1.75, 0]},
         "children": [{"name": "Star" + str(i), "transform": {"position": [dx, 0, 0], "rotation": [0, 0, 45],
                                                             "scale": [0.16, 0.16, 0.16]},
                       "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Box", "color": "#FFD84A"}}]}
                      for i, dx in enumerate((-0.3, 0.0, 0.3))]},
        {"id": ident + "Sad", "name": "SadVFX", "active": False, "transform": {"position": [0.32, 1.2, -0.3]},
         "children": [{"name": "Tear", "transform": {"scale": [0.08, 0.13, 0.08]},
                       "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": "#5AB4FF"}}]}]},
    ]
    return {"id": ident, "name": name, "transform": {"position": position, "rotation": [0, 180 if False else 0, 0]},
            "components": [{"type": "Game.Actors.GenericActor", "fields": {
                "sadVFX": ident + "Sad", "happyVFX": ident + "Happy", "body": ident + "Body",
                "smile": ident + "Smile", "frown": ident + "Frown"}}],
            "children": children}


def pad(kind, x, z=0.0, width=2.2):
    return {"prefab": "prefabs/drop/%s-pad.json" % kind,
            "overrides": {"transform": {"position": [x, 0.1, z], "scale": [width, 0.2, 2.0]}}}


def scene(design, name, instruction, green_x, red_x, ball_x, camera):
    structure = design["file"].replace("content/", "", 1)
    ball_y = design["top_y"] + 0.125 + BALL_RADIUS
    # Each actor stands behind its pad, where the play view sees it over the table.
    good_x, bad_x = green_x, red_x
    return {
        "name": name,
        "objects": [
            {"prefab": "prefabs/drop/drop-level-base.json", "overrides": {"children": {
                "Cameras/MainCamera": {"components": {"Engine.Camera": {"fields": {"fieldOfView": camera["fov"]}}}},
                "Cameras/CameraRig": {"transform": {"position": camera["pivot"]}},
                "Cameras/CameraRig/Yaw": {"transform": {"rotation": [0, camera["yaw"], 0]}},
                "Cameras/CameraRig/Yaw/Pitch": {"transform": {"rotation": [camera["pitch"], 0, 0]}},
                "Cameras/CameraRig/Yaw/Pitch/PlayView": {"transform": {"position": [0, 0, -camera["distance"]]}},
                "Cameras/CloseUp": {"components": {"Game.Cameras.FollowCameraComponent": {"fields": {
                    "actorA": "bad", "actorB": "good", "camHeight": 5, "camDist": 14}}}},
                "ScenarioManager/Scenario": {"components": {"Game.Scenarios.DropScenario": {"fields": {
                    "_type": 1,
                    "instructionText": {"enabled": True, "value": instruction},
                    "droppedSubject": "ball", "goodGuy": "good", "badGuy": "bad", "dropTarget": "marker"}}}},
            }}},
            {"prefab": "prefabs/structures/ground.json"},
            {"name": "FallOffRemover", "components": [
                {"type": "Game.Structures.FallOffRemover", "fields": {"minHeight": -20}}]},
            {"prefab": structure},
            pad("right", green_x, width=2.8),
            pad("wrong", red_x),
            {"id": "ball", "prefab": "prefabs/drop/ball.json", "overrides": {
                "transform": {"position": [ball_x, ball_y, 0], "scale": [2 * BALL_RADIUS] * 3}}},
            {"id": "marker", "name": "LandingMarker", "transform": {"position": [ball_x, 0.215, 0]}, "children": [
                {"name": "Ring", "transform": {"scale": [0.75, 0.01, 0.75]},
                 "components": [{"type": "Engine.MeshRenderer", "fields": {"mesh": "Cylinder", "color": "#FFFFFF",
                                                                            "castShadows": False}}]}]},
            actor("GoodGuy", "good", [good_x, 0, 2.2], "#5AA9F0", True),
            actor("BadGuy", "bad", [bad_x, 0, 2.2], "#9A5AD0", False),
        ],
    }


CAMERA = dict(pivot=[0, 1.6, 0], yaw=0, pitch=16, distance=13, fov=50)

LEVELS = [
    # Level 4: the green pad on the right; free the right leg.
    (table("DropTable", "content/prefabs/drop/level-4-structure.json"),
     dict(file="content/drop-levels/level-4.json", name="Level4", green_x=3.2, red_x=-3.2, ball_x=0.0,
          instruction="Drop the <color=#FFD24A>ball</color> on the <color=#5BD75B>green</color> pad!")),
    # Level 5: mirrored, and the ball waits off centre towards the red side.
    (table("DropTableWide", "content/prefabs/drop/level-5-structure.json", width=4.0),
     dict(file="content/drop-levels/level-5.json", name="Level5", green_x=-3.4, red_x=3.4, ball_x=0.5,
          instruction="Careful! Only the <color=#5BD75B>green</color> pad will do")),
    # Level 6: a wider table with the legs leaning less, the ball waiting on the red side.
    (table("DropTableBolted", "content/prefabs/drop/level-6-structure.json", width=3.8, lean=22),
     dict(file="content/drop-levels/level-6.json", name="Level6", green_x=3.4, red_x=-3.4, ball_x=-0.4,
          instruction="Which leg lets the <color=#FFD24A>ball</color> roll to the <color=#5BD75B>green</color>?")),
]


def main():
    problems = []
    for design, _ in LEVELS:
        print(design["file"])
        problems += levelgen.check(design)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    for design, setup in LEVELS:
        levelgen.write_json(design["file"], levelgen.structure_prefab(design))
        levelgen.write_json(setup["file"], scene(design, setup["name"], setup["instruction"], setup["green_x"],
                                                 setup["red_x"], setup["ball_x"], CAMERA))
    return 0


if __name__ == "__main__":
    sys.exit(main())
