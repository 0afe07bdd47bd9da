"""The two actors of the drop levels, as prefabs: round characters of primitives posed by an
animator. The good one waits sad (a frown, drooping, a tear falls), the bad one waits smug; either
turns happy (hops with its arms up, a big smile, stars spin over it) or dies (falls on its side,
eyes shut, a little ghost rises from it). The animator's parameters are "IsHappy" and "Dead".

Written by droplevels.py into content/prefabs/drop/good-actor.json and bad-actor.json.
"""

MOUTH = "#2A1E1A"
EYE = "#1B1B22"

# Rest placement of the animated objects (position, rotation in degrees, scale).
REST = {
    "Body": dict(position=[0, 0, 0], rotation=[0, 0, 0], scale=[1, 1, 1]),
    "Body/Head": dict(position=[0, 1.05, 0], rotation=[0, 0, 0], scale=[0.55, 0.55, 0.55]),
    "Body/Head/EyeL": dict(position=[-0.18, 0.1, -0.44], scale=[0.14, 0.18, 0.1]),
    "Body/Head/EyeR": dict(position=[0.18, 0.1, -0.44], scale=[0.14, 0.18, 0.1]),
    "Body/Head/Smile": dict(position=[0, -0.16, -0.45], scale=[0.34, 0.08, 0.08]),
    "Body/Head/Frown": dict(position=[0, -0.22, -0.44], rotation=[0, 0, 90], scale=[0.08, 0.2, 0.08]),
    "Body/ArmL": dict(position=[-0.33, 0.62, 0], rotation=[0, 0, -20], scale=[0.13, 0.3, 0.13]),
    "Body/ArmR": dict(position=[0.33, 0.62, 0], rotation=[0, 0, 20], scale=[0.13, 0.3, 0.13]),
    "HappyVFX": dict(position=[0, 1.85, 0], rotation=[0, 0, 0], scale=[1, 1, 1]),
    "SadVFX/Tear": dict(position=[0, 0, 0], scale=[0.08, 0.13, 0.08]),
    # Content scales must be above zero: the ghost waits as a speck inside the body.
    "Ghost": dict(position=[0, 1.0, 0], scale=[0.001, 0.001, 0.001]),
}


def curve(points, loop_length=None):
    """An AnimationCurve through (time, value) points with flat tangents: each segment eases in and out."""
    return {"keys": [{"time": t, "value": v, "inTangent": 0, "outTangent": 0} for t, v in points]}


def line(points):
    """An AnimationCurve through (time, value) points, straight between them."""
    keys = []
    for i, (t, v) in enumerate(points):
        before = (v - points[i - 1][1]) / (t - points[i - 1][0]) if i > 0 else 0
        after = (points[i + 1][1] - v) / (points[i + 1][0] - t) if i + 1 < len(points) else before
        keys.append({"time": t, "value": v, "inTangent": before if i > 0 else after, "outTangent": after})
    return {"keys": keys}


def track(path, prop, x=None, y=None, z=None):
    out = {"path": path, "property": prop}
    for axis, value in (("x", x), ("y", y), ("z", z)):
        if value is not None:
            out[axis] = value
    return out


def still(path, prop, values):
    """A property held at `values` for the whole clip."""
    return track(path, prop, *[curve([(0, v)]) for v in values])


def clips(facing=-1, ghost=True):
    """`facing`: the z direction the face looks along (-1 towards the play view); `ghost`: whether
    the actor has a Ghost child to raise when it dies."""
    sad = {"name": "Sad", "length": 2.0, "loop": True, "tracks": [
        # Slumped forwards, swaying a little, head hung.
        track("Body", "rotation", x=curve([(0, 12 * facing)]), z=curve([(0, -3), (1.0, 3), (2.0, -3)])),
        track("Body", "scale", y=curve([(0, 0.92), (1.0, 0.9), (2.0, 0.92)])),
        still("Body/Head", "rotation", [12 * facing, 0, 0]),
        still("Body/Head/Smile", "scale", [0, 0, 0]),
        still("Body/ArmL", "rotation", [0, 0, -6]),
        still("Body/ArmR", "rotation", [0, 0, 6]),
        # A tear runs down and fades, twice in the loop.
        track("SadVFX/Tear", "position", y=line([(0, 0), (1.0, -0.5), (1.0001, 0), (2.0, -0.5)])),
        track("SadVFX/Tear", "scale", x=line([(0, 0.08), (1.0, 0.02), (1.0001, 0.08), (2.0, 0.02)]),
              y=line([(0, 0.13), (1.0, 0.04), (1.0001, 0.13), (2.0, 0.04)]),
              z=line([(0, 0.08), (1.0, 0.02), (1.0001, 0.08), (2.0, 0.02)])),
    ]}
    idle = {"name": "Idle", "length": 1.6, "loop": True, "tracks": [
        # Breathing, head cocked, a thin smirk.
        track("Body", "scale", y=curve([(0, 1.0), (0.8, 1.04), (1.6, 1.0)])),
        track("Body/Head", "rotation", z=curve([(0, 6), (0.8, 9), (1.6, 6)])),
        still("Body/Head/Smile", "scale", [0.22, 0.06, 0.08]),
        still("Body/Head/Frown", "scale", [0, 0, 0]),
        still("Body/ArmL", "rotation", [0, 0, -35]),
        still("Body/ArmR", "rotation", [0, 0, 35]),
    ]}
    happy = {"name": "Happy", "length": 0.5, "loop": True, "tracks": [
        # Hops, squashing as it lands, arms up and waving, a wide smile, eyes squeezed happy.
        track("Body", "position", y=curve([(0, 0), (0.25, 0.3), (0.5, 0)])),
        track("Body", "scale", x=curve([(0, 1.08), (0.12, 0.97), (0.25, 0.96), (0.38, 0.97), (0.5, 1.08)]),
              y=curve([(0, 0.88), (0.12, 1.05), (0.25, 1.06), (0.38, 1.05), (0.5, 0.88)])),
        track("Body/ArmL", "rotation", z=curve([(0, -150), (0.25, -130), (0.5, -150)])),
        track("Body/ArmR", "rotation", z=curve([(0, 150), (0.25, 130), (0.5, 150)])),
        still("Body/Head/Smile", "scale", [0.42, 0.14, 0.1]),
        still("Body/Head/Frown", "scale", [0, 0, 0]),
        still("Body/Head/EyeL", "scale", [0.16, 0.07, 0.1]),
        still("Body/Head/EyeR", "scale", [0.16, 0.07, 0.1]),
        # The stars turn over the head and bob.
        track("HappyVFX", "rotation", y=line([(0, 0), (0.5, 180)])),
        track("HappyVFX", "position", y=curve([(0, 1.85), (0.25, 2.1), (0.5, 1.85)])),
    ]}
    dead = {"name": "Dead", "length": 0.9, "loop": False, "tracks": [
        # Topples onto its side, eyes shut, mouth a little "o", and a small ghost rises from it.
        track("Body", "rotation", z=line([(0, 0), (0.35, 90)]), x=curve([(0, 0), (0.35, 0)])),
        track("Body", "position", y=curve([(0, 0), (0.35, 0.3)])),
        still("Body/Head/EyeL", "scale", [0.17, 0.03, 0.1]),
        still("Body/Head/EyeR", "scale", [0.17, 0.03, 0.1]),
        still("Body/Head/Smile", "scale", [0, 0, 0]),
        still("Body/Head/Frown", "scale", [0.1, 0.1, 0.08]),
        still("Body/ArmL", "rotation", [0, 0, -80]),
        still("Body/ArmR", "rotation", [0, 0, 80]),
    ] + ([
        track("Ghost", "position", y=curve([(0, 1.0), (0.35, 1.0), (0.9, 2.3)])),
        track("Ghost", "scale", x=curve([(0, 0.001), (0.35, 0.001), (0.9, 0.32)]), y=curve([(0, 0.001), (0.35, 0.001), (0.9, 0.4)]),
              z=curve([(0, 0.001), (0.35, 0.001), (0.9, 0.32)])),
    ] if ghost else [])}
    return [sad, idle, happy, dead]


def controller(waiting, facing=-1, ghost=True):
    """`waiting`: the state the actor starts in ("Sad" or "Idle"). The clips move Body, Body/Head
    with its EyeL, EyeR, Smile and Frown, Body/ArmL, Body/ArmR, HappyVFX, SadVFX/Tear and (with
    `ghost`) Ghost; `facing` as for clips()."""
    return {
        "parameters": [{"name": "IsHappy", "type": "bool"}, {"name": "Dead", "type": "trigger"}],
        "clips": clips(facing, ghost),
        "states": [{"name": "Sad", "clip": "Sad"}, {"name": "Idle", "clip": "Idle"},
                   {"name": "Happy", "clip": "Happy"}, {"name": "Dead", "clip": "Dead"}],
        "defaultState": waiting,
        "transitions": [
            {"from": "Any", "to": "Dead", "duration": 0.1, "conditions": [{"parameter": "Dead", "mode": "if"}]},
            {"from": "Sad", "to": "Happy", "duration": 0.15, "conditions": [{"parameter": "IsHappy", "mode": "if"}]},
            {"from": "Idle", "to": "Happy", "duration": 0.15, "conditions": [{"parameter": "IsHappy", "mode": "if"}]},
            {"from": "Happy", "to": "Sad", "duration": 0.2, "conditions": [{"parameter": "IsHappy", "mode": "ifNot"}]},
        ],
    }


def mesh(kind, color, shadows=True):
    fields = {"mesh": kind, "color": color}
    if not shadows:
        fields["castShadows"] = False
    return {"type": "Engine.MeshRenderer", "fields": fields}


def placed(path, name, components, children=None, active=True):
    rest = REST[path]
    transform = {k: v for k, v in rest.items() if k in ("position", "rotation", "scale")}
    out = {"name": name, "transform": transform, "components": components}
    if children:
        out["children"] = children
    if not active:
        out["active"] = False
    return out


def prefab(name, body_color, good):
    head_children = [
        placed("Body/Head/EyeL", "EyeL", [mesh("Sphere", EYE)]),
        placed("Body/Head/EyeR", "EyeR", [mesh("Sphere", EYE)]),
        placed("Body/Head/Smile", "Smile", [mesh("Capsule", MOUTH)]),
        placed("Body/Head/Frown", "Frown", [mesh("Sphere", MOUTH)]),
    ]
    if good:
        # A tuft of hair.
        head_children.append({"name": "Tuft", "transform": {"position": [0.05, 0.5, 0], "rotation": [0, 0, -20],
                                                            "scale": [0.12, 0.2, 0.12]},
                              "components": [mesh("Capsule", "#2E6FB8")]})
    else:
        # Horns and angry brows.
        for side, x in (("L", -0.25), ("R", 0.25)):
            head_children.append({"name": "Horn" + side, "transform": {"position": [x, 0.48, 0],
                                                                       "rotation": [0, 0, -x * 60],
                                                                       "scale": [0.1, 0.25, 0.1]},
                                  "components": [mesh("Cylinder", "#3A2020")]})
            head_children.append({"name": "Brow" + side, "transform": {"position": [x * 0.75, 0.27, -0.42],
                                                                       "rotation": [0, 0, x * 100],
                                                                       "scale": [0.2, 0.045, 0.05]},
                                  "components": [mesh("Box", "#2A1420")]})
    body = {"id": 10, "name": "Body", "transform": {"position": [0, 0, 0]}, "children": [
        {"name": "Torso", "transform": {"position": [0, 0.45, 0], "scale": [0.6, 0.45, 0.6]},
         "components": [mesh("Capsule", body_color)]},
        {"name": "Belly", "transform": {"position": [0, 0.42, -0.22], "scale": [0.4, 0.42, 0.2]},
         "components": [mesh("Sphere", "#E8EEF5" if good else "#C9A8E8")]},
        placed("Body/Head", "Head", [mesh("Sphere", body_color)], head_children),
        placed("Body/ArmL", "ArmL", [mesh("Capsule", body_color)]),
        placed("Body/ArmR", "ArmR", [mesh("Capsule", body_color)]),
    ]}
    happy = placed("HappyVFX", "HappyVFX", [], [
        {"name": "Star" + str(i), "transform": {"position": [dx, 0, 0], "rotation": [0, 0, 45],
                                               "scale": [0.17, 0.17, 0.17]},
         "components": [mesh("Box", "#FFD84A", shadows=False)]} for i, dx in enumerate((-0.35, 0.0, 0.35))],
        active=False)
    happy["id"] = 11
    sad = {"id": 12, "name": "SadVFX", "active": False, "transform": {"position": [0.3, 1.22, -0.32]},
           "children": [placed("SadVFX/Tear", "Tear", [mesh("Sphere", "#5AB4FF", shadows=False)])]}
    ghost = placed("Ghost", "Ghost", [mesh("Sphere", "#F4F7FF", shadows=False)], [
        {"name": "GhostEyeL", "transform": {"position": [-0.18, 0.12, -0.42], "scale": [0.14, 0.18, 0.1]},
         "components": [mesh("Sphere", EYE, shadows=False)]},
        {"name": "GhostEyeR", "transform": {"position": [0.18, 0.12, -0.42], "scale": [0.14, 0.18, 0.1]},
         "components": [mesh("Sphere", EYE, shadows=False)]}])
    return {"objects": [{
        "id": 1, "name": name,
        "components": [
            {"type": "Engine.Animator", "fields": {"controller": controller("Sad" if good else "Idle")}},
            {"type": "Game.Actors.GenericActor", "fields": {"animator": 1, "sadVFX": 12, "happyVFX": 11}},
        ],
        "children": [body, happy, sad, ghost],
    }]}


PREFABS = [
    ("content/prefabs/drop/good-actor.json", prefab("GoodGuy", "#5AA9F0", True)),
    ("content/prefabs/drop/bad-actor.json", prefab("BadGuy", "#9A5AD0", False)),
]
