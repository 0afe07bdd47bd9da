#!/usr/bin/env python3
"""Writes the demolition levels' structure prefabs and scenes from the designs in designs.py.

    python3 tools/levelgen/levelgen.py            # write content/prefabs/levels/*, content/scenes/level-*.json
    python3 tools/levelgen/levelgen.py --check    # only report what each connector will join

The JSON it writes is what ships; review it like hand-written content. For every screw connector
it prints the bodies whose colliders overlap the connector's 2-unit search cube (the same question
the connector asks when it starts) and stops with an error when a connector would join fewer than
two bodies (a part and the ground count as two), or a body it is not meant to hold.
"""

import argparse
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import designs  # noqa: E402

SEARCH_HALF_EXTENT = 1.0  # half the side of a connector's search cube (m)
CONNECTOR_THICKNESS = 0.16  # depth of a connector's collider along its bolt (m)
CONNECTOR_FACE = 0.4  # side of a connector's collider across its bolt (m)

# Unit vectors of the faces a connector can sit on, and the bolt rotation (Euler degrees) that
# turns an upright bolt to point out of that face.
FACINGS = {
    "front": ((0, 0, -1), [-90, 0, 0]),
    "back": ((0, 0, 1), [90, 0, 0]),
    "right": ((1, 0, 0), [0, 0, -90]),
    "left": ((-1, 0, 0), [0, 0, 90]),
    "up": ((0, 1, 0), [0, 0, 0]),
}


def rotation_matrix(euler):
    """3x3 matrix of an Euler rotation (degrees); designs turn parts about one axis only."""
    x, y, z = (math.radians(a) for a in euler)
    if sum(1 for a in (x, y, z) if a) > 1:
        raise ValueError("parts turn about one axis only: %s" % (euler,))
    c, s = math.cos, math.sin
    if x:
        return [[1, 0, 0], [0, c(x), -s(x)], [0, s(x), c(x)]]
    if y:
        return [[c(y), 0, s(y)], [0, 1, 0], [-s(y), 0, c(y)]]
    if z:
        return [[c(z), -s(z), 0], [s(z), c(z), 0], [0, 0, 1]]
    return [[1, 0, 0], [0, 1, 0], [0, 0, 1]]


def box_overlaps_cube(center, half, rotation, cube_center, cube_half):
    """Separating-axis test of an oriented box against an axis-aligned cube; touching is no overlap."""
    axes_a = [[rotation[r][col] for r in range(3)] for col in range(3)]  # the box's axes (columns)
    axes_b = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    d = [cube_center[i] - center[i] for i in range(3)]

    def dot(u, v):
        return sum(u[i] * v[i] for i in range(3))

    def cross(u, v):
        return [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]

    candidates = axes_a + axes_b + [cross(a, b) for a in axes_a for b in axes_b]
    for axis in candidates:
        if dot(axis, axis) < 1e-9:
            continue
        ra = sum(half[i] * abs(dot(axes_a[i], axis)) for i in range(3))
        rb = sum(cube_half * abs(dot(axes_b[i], axis)) for i in range(3))
        if abs(dot(d, axis)) >= ra + rb - 1e-6:
            return False
    return True


def sphere_overlaps_cube(center, radius, cube_center, cube_half):
    nearest = [min(max(center[i], cube_center[i] - cube_half), cube_center[i] + cube_half) for i in range(3)]
    return sum((nearest[i] - center[i]) ** 2 for i in range(3)) < radius * radius - 1e-9


def lowest_point(part):
    """World height of the lowest point of a part (m)."""
    if part.get("shape") == "sphere":
        return part["position"][1] - part["radius"]
    rotation = rotation_matrix(part.get("rotation", [0, 0, 0]))
    half = [s / 2 for s in part["scale"]]
    low = float("inf")
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                local = [sx * half[0], sy * half[1], sz * half[2]]
                y = sum(rotation[1][i] * local[i] for i in range(3)) + part["position"][1]
                low = min(low, y)
    return low


def joins(connector, parts):
    """Names of the bodies the connector's search cube overlaps, in design order."""
    found = []
    center = connector["position"]
    for part in parts:
        if part.get("shape") == "sphere":
            hit = sphere_overlaps_cube(part["position"], part["radius"], center, SEARCH_HALF_EXTENT)
        else:
            half = [s / 2 for s in part["scale"]]
            hit = box_overlaps_cube(part["position"], half, rotation_matrix(part.get("rotation", [0, 0, 0])),
                                    center, SEARCH_HALF_EXTENT)
        if hit:
            found.append(part["name"])
    return found


def r(values):
    # Ten decimals keep the designs' 1/1024ths exact.
    return [round(v, 10) for v in values]


def part_object(part):
    kind = part["kind"]
    transform = {"position": r(part["position"])}
    if part.get("rotation"):
        transform["rotation"] = r(part["rotation"])
    if kind == "stone":
        # Scenery the structure is bolted to: on the ground layer, kinematic so joints can hold it.
        return {
            "name": part["name"], "tag": "Ground", "layer": "Ground",
            "transform": dict(transform, scale=r(part["scale"])),
            "components": [
                {"type": "Engine.BoxCollider"},
                {"type": "Engine.RigidBody", "fields": {"isKinematic": True}},
                {"type": "Engine.MeshRenderer", "fields": {"mesh": "Box", "color": part.get("color", "#9AA0A8")}},
            ],
        }
    if kind == "ball":
        return {
            "name": part["name"], "tag": "StructurePart", "layer": "StructurePart",
            "transform": dict(transform, scale=r([2 * part["radius"]] * 3)),
            "components": [
                {"type": "Engine.SphereCollider", "fields": {"radius": 0.5}},
                {"type": "Engine.RigidBody", "fields": {"mass": part.get("mass", 0.5), "drag": 0.3,
                                                        "angularDrag": 0.8}},
                {"type": "Game.Structures.StructurePart"},
                {"type": "Engine.MeshRenderer", "fields": {"mesh": "Sphere", "color": part.get("color", "#E0524A")}},
            ],
        }
    overrides = {"name": part["name"], "transform": dict(transform, scale=r(part["scale"]))}
    components = {}
    if "mass" in part:
        components["Engine.RigidBody"] = {"fields": {"mass": part["mass"]}}
    if "color" in part:
        components["Engine.MeshRenderer"] = {"fields": {"color": part["color"]}}
    if components:
        overrides["components"] = components
    return {"prefab": "prefabs/structures/%s.json" % kind, "overrides": overrides}


def connector_object(connector):
    """A screw connector on a part's face: an unturned body whose plate and bolts face outwards.

    The connector itself is never turned: a bolt rises along its own up direction added to its
    local position, which is only straight out of the face for an unturned connector."""
    normal, bolt_rotation = FACINGS[connector["facing"]]
    size = [CONNECTOR_FACE if abs(n) < 0.5 else CONNECTOR_THICKNESS for n in normal]
    plate_offset = [-0.05 * n for n in normal]
    plate_rotation = bolt_rotation
    bolts = connector.get("bolts", 1)
    # Two bolts stand side by side along the plate's long side: x on the front, back and top
    # faces, y on the left and right faces (where the plate is turned about z).
    across = [0, 1, 0] if abs(normal[0]) > 0.5 else [1, 0, 0]
    children = [{
        "name": "Plate",
        "transform": {"position": r(plate_offset), "rotation": plate_rotation,
                      "scale": [0.36, 0.03, 0.36] if bolts == 1 else [0.52, 0.03, 0.3]},
        "components": [{"type": "Engine.MeshRenderer",
                        "fields": {"mesh": "Cylinder" if bolts == 1 else "Box", "color": connector.get("color", "#4F6D8F")}}],
    }]
    # The glowing ring a finger looks for: a little wider than the plate and just behind it; it
    # hides, giving way to sparks, once the connector comes apart.
    children.append({
        "name": "Highlight",
        "transform": {"position": r([-0.06 * n for n in normal]), "rotation": plate_rotation,
                      "scale": [0.46, 0.02, 0.46] if bolts == 1 else [0.62, 0.02, 0.4]},
        "components": [
            {"type": "Engine.MeshRenderer",
             "fields": {"mesh": "Cylinder" if bolts == 1 else "Box", "color": "#7FE0FF", "emission": 0.85,
                        "castShadows": False}},
            {"type": "Game.Effects.GrabHighlight",
             "fields": {"detachEffect": {"prefab": "prefabs/effects/bolt-sparks.json"}}},
        ],
    })
    if bolts == 2:
        size = [0.56 if a else s for a, s in zip(across, size)]
    for index in range(bolts):
        shift = 0.0 if bolts == 1 else (-0.12 if index == 0 else 0.12)
        position = [0.01 * n + shift * a for n, a in zip(normal, across)]
        children.append({
            "prefab": "prefabs/structures/bolt.json",
            "overrides": {"name": "Bolt" if bolts == 1 else ("BoltA" if index == 0 else "BoltB"),
                          "transform": {"position": r(position), "rotation": bolt_rotation}},
        })
    return {
        "name": connector["name"], "tag": "Connector", "layer": "Connector",
        "transform": {"position": r(connector["position"])},
        "components": [
            {"type": "Engine.BoxCollider", "fields": {"size": r(size)}},
            {"type": "Engine.RigidBody", "fields": {"mass": 0.05, "inertiaTensor": [0.1, 0.1, 0.1]}},
            {"type": "Game.Structures.Connector"},
        ],
        "children": children,
    }


def on_face(part, facing, along, height, depth=None):
    """World position of a connector centre on a part's face.

    `along` and `height` are offsets from the part's centre across the face (m); the connector sits
    half its thickness out from the face."""
    normal, _ = FACINGS[facing]
    px, py, pz = part["position"]
    hx, hy, hz = (s / 2 for s in part["scale"])
    out = CONNECTOR_THICKNESS / 2
    if facing == "front":
        return [px + along, py + height, pz - hz - out]
    if facing == "back":
        return [px + along, py + height, pz + hz + out]
    if facing == "right":
        return [px + hx + out, py + height, pz + along]
    if facing == "left":
        return [px - hx - out, py + height, pz + along]
    return [px + along, py + hy + out, pz + (depth or 0)]


def structure_prefab(design):
    children = [part_object(p) for p in design["parts"]] + [connector_object(c) for c in design["connectors"]]
    return {"objects": [{
        "id": 1, "name": design["title"],
        "components": [{"type": "Game.Structures.Structure"}],
        "children": children,
    }]}


def check(design, verbose=True):
    bodies = design["parts"] + [{"name": "Ground", "kind": "stone", "position": [0, -0.5, 0],
                                 "scale": [300, 1, 300]}]
    problems = []
    for part in design["parts"]:
        if part["kind"] != "stone" and lowest_point(part) < -1e-4:
            problems.append("%s: %s sinks %.3f m into the ground" % (design["file"], part["name"], -lowest_point(part)))
    for connector in design["connectors"]:
        found = joins(connector, bodies)
        if verbose:
            print("  %-14s joins %s" % (connector["name"], ", ".join(found) or "nothing"))
        expected = connector.get("holds")
        if expected is not None and sorted(found) != sorted(expected):
            problems.append("%s: %s joins %s, meant to hold %s" % (design["file"], connector["name"], found, expected))
        if len(found) < 2:
            problems.append("%s: %s joins %s: it holds nothing to anything" % (design["file"], connector["name"], found))
    return problems


def level_base_with(scenario):
    """The shared level set-up (content/prefabs/level/level-base.json) with `scenario`, a component,
    in the scenario slot: the drop and escape bases derive from it, so they follow every change."""
    with open(os.path.join(ROOT, "content/prefabs/level/level-base.json")) as source:
        base = json.load(source)
    for child in base["objects"][0]["children"]:
        if child.get("name") == "ScenarioManager":
            child["children"][0]["components"] = [scenario]
    return base


def write_json(path, data):
    text = json.dumps(data, indent=1) + "\n"
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        out.write(text)
    print("wrote", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="report the joins and write nothing")
    args = parser.parse_args()
    problems = []
    for design in designs.LEVELS:
        print(design["file"])
        problems += check(design)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    if args.check:
        return 0
    for design in designs.LEVELS:
        write_json(design["file"], structure_prefab(design))
        if "scene" in design:
            write_json(design["scene"]["file"], designs.scene(design))
    return 0


if __name__ == "__main__":
    sys.exit(main())
