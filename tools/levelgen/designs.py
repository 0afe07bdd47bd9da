"""The demolition levels, as data: parts, screw connectors and the play-view camera of each.

Coordinates are world metres, y up, the camera looking along +z from the front. Parts are box
prefabs of content/prefabs/structures (plank, beam, block), balls, or "stone": kinematic scenery
on the ground layer that a structure can be bolted to. A connector names the face it sits on
("front" faces the play view) and lists the bodies its search cube must join ("holds"), so that a
change to a design that makes a connector grab a neighbour by accident stops the generator.
"""

import math


def snap(value):
    """The nearest whole 1/1024th: sums of such values are exact in single precision."""
    return round(value * 1024) / 1024



def tilted_leg(name, foot, lean_degrees, length, thickness, width, side, base=0.0, axis="x", across=0.0,
               **extra):
    """A slab leg standing on its outer bottom edge, its top leaning outwards.

    `axis` "x": the leg leans along x (turned about z), its foot edge at x = `foot`, `width` deep
    in z and centred on z = `across`. `axis` "z": it leans along z (turned about x), foot edge at
    z = `foot`, `width` wide in x and centred on x = `across`. `side` +1 leans towards +x (+z),
    -1 towards -x (-z); `base` is the height of the surface it stands on. Returns the part and
    (along, height) of its highest point, the inner top edge."""
    lean = math.radians(lean_degrees)
    # The outer bottom edge is the leg's lowest point; its centre sits this far in and up from it.
    d_along = (length / 2) * math.sin(lean) - (thickness / 2) * math.cos(lean)
    d_up = (length / 2) * math.cos(lean) + (thickness / 2) * math.sin(lean)
    center_along = foot + side * d_along
    center_y = base + d_up + 0.002
    top = (center_along + side * d_along, center_y + d_up)
    if axis == "x":
        position, scale, rotation = [center_along, center_y, across], [thickness, length, width], [0, 0, -side * lean_degrees]
    else:
        position, scale, rotation = [across, center_y, center_along], [width, length, thickness], [side * lean_degrees, 0, 0]
    part = dict(name=name, kind="beam", position=position, scale=scale, rotation=rotation, **extra)
    return part, top


# --- Level 1: the little table ------------------------------------------------------------------
# A table top on two legs that flare outwards, each leg bolted to the top and to the ground, all
# four bolts on the face the player sees. The flared legs stand only while bolted: freed, each one
# tips outwards over its foot and the top drops between them with the crate and the toy block.

def level_1():
    depth = 1.2
    leg_right, corner = tilted_leg("LegRight", 0.8, 20, 1.8, 0.3, depth, +1, color="#C9634A")
    leg_left, _ = tilted_leg("LegLeft", -0.8, 20, 1.8, 0.3, depth, -1, color="#C9634A")
    top_y = snap(corner[1] + 0.002 + 0.125)
    top = dict(name="TableTop", kind="plank", position=[0, top_y, 0], scale=[3.4, 0.25, depth], mass=2)
    crate = dict(name="Crate", kind="block", position=[0.85, top_y + 0.125 + 0.4 + 0.002, 0],
                 scale=[0.8, 0.8, 0.8], mass=1)
    toy = dict(name="ToyBlock", kind="block", position=[-0.9, top_y + 0.125 + 0.1875 + 0.002, 0],
               scale=[0.375, 0.375, 0.375],
               mass=0.3, color="#E0524A")
    parts = [top, leg_left, leg_right, crate, toy]
    junction_y = top_y - 0.125
    connectors = [
        dict(name="TopLeft", facing="front", position=[-1.25, junction_y, -depth / 2 - 0.08],
             holds=["TableTop", "LegLeft", "ToyBlock"]),
        dict(name="TopRight", facing="front", position=[1.25, junction_y, -depth / 2 - 0.08],
             holds=["TableTop", "LegRight", "Crate"]),
        dict(name="FootLeft", facing="front", position=[-0.75, 0.3, -depth / 2 - 0.08],
             holds=["LegLeft", "Ground"]),
        dict(name="FootRight", facing="front", position=[0.75, 0.3, -depth / 2 - 0.08],
             holds=["LegRight", "Ground"]),
    ]
    return dict(
        file="content/prefabs/levels/level-1-structure.json", title="LittleTable",
        parts=parts, connectors=connectors,
        camera=dict(pivot=[0, 1.5, 0], yaw=8, pitch=14, distance=8.5, fov=50),
        scene=dict(file="content/scenes/level-1.json", name="Level1", type=0,
                   instruction="Drag the <color=#FFD400>bolts</color> to unscrew them!"),
    )


# --- Level 2: the two-storey tower --------------------------------------------------------------
# The little table grown a floor: a second, narrower trestle stands on the first deck and a flag
# board stands on top. Half of the bolts face the player, the other half sit on the back faces
# and show after an orbit. Everything leans and falls sideways, so the bolts of a fallen piece
# still face the front or the back. Each storey stands only while its bolts hold: the upper one
# slides off the deck, the lower one spreads its legs.

def level_2():
    depth = 1.2
    leg1_right, corner1 = tilted_leg("LegRight", 0.8, 20, 1.8, 0.3, depth, +1, color="#C9634A")
    leg1_left, _ = tilted_leg("LegLeft", -0.8, 20, 1.8, 0.3, depth, -1, color="#C9634A")
    deck1_y = corner1[1] + 0.002 + 0.15
    deck1 = dict(name="DeckLow", kind="plank", position=[0, deck1_y, 0], scale=[3.4, 0.3, depth], mass=2)
    floor1 = deck1_y + 0.15
    leg2_right, corner2 = tilted_leg("UpperLegRight", 0.45, 18, 1.5, 0.26, depth, +1, base=floor1,
                                     color="#B85A44")
    leg2_left, _ = tilted_leg("UpperLegLeft", -0.45, 18, 1.5, 0.26, depth, -1, base=floor1, color="#B85A44")
    deck2_y = corner2[1] + 0.002 + 0.15
    deck2 = dict(name="DeckHigh", kind="plank", position=[0, deck2_y, 0], scale=[2.6, 0.3, depth], mass=1.5,
                 color="#E39A52")
    floor2 = deck2_y + 0.15
    flag = dict(name="Flag", kind="plank", position=[-0.6, floor2 + 0.7 + 0.002, 0], scale=[0.2, 1.4, depth],
                mass=0.6, color="#F2C46D")
    parts = [deck1, leg1_left, leg1_right, deck2, leg2_left, leg2_right, flag]
    front = -depth / 2 - 0.08
    back = depth / 2 + 0.08
    junction1 = deck1_y - 0.15
    junction2 = deck2_y - 0.15
    connectors = [
        dict(name="FootLeft", facing="front", position=[-0.75, 0.3, front], holds=["LegLeft", "Ground"]),
        dict(name="FootRight", facing="back", position=[0.75, 0.3, back], holds=["LegRight", "Ground"]),
        dict(name="TopLeft", facing="back", position=[-1.5, junction1, back],
             holds=["DeckLow", "LegLeft", "UpperLegLeft"]),
        dict(name="TopRight", facing="front", position=[1.5, junction1, front],
             holds=["DeckLow", "LegRight", "UpperLegRight"]),
        dict(name="UpperFootLeft", facing="back", position=[-0.55, floor1 + 0.25, back],
             holds=["DeckLow", "LegLeft", "UpperLegLeft", "UpperLegRight"]),
        dict(name="UpperFootRight", facing="front", position=[0.55, floor1 + 0.25, front],
             holds=["DeckLow", "LegRight", "UpperLegLeft", "UpperLegRight"]),
        dict(name="UpperTopLeft", facing="front", position=[-1.05, junction2, front],
             holds=["DeckHigh", "UpperLegLeft", "Flag"]),
        dict(name="UpperTopRight", facing="back", position=[1.05, junction2, back],
             holds=["DeckHigh", "UpperLegRight"]),
        dict(name="FlagFront", facing="front", position=[-0.6, floor2 + 0.3, front],
             holds=["DeckHigh", "UpperLegLeft", "Flag"]),
        dict(name="FlagBack", facing="back", position=[-0.6, floor2 + 0.3, back],
             holds=["DeckHigh", "UpperLegLeft", "Flag"]),
    ]
    return dict(
        file="content/prefabs/levels/level-2-structure.json", title="TwoStoreyTower",
        parts=parts, connectors=connectors,
        camera=dict(pivot=[0, 2.5, 0], yaw=-22, pitch=14, distance=11.5, fov=50),
        scene=dict(file="content/scenes/level-2.json", name="Level2", type=0,
                   instruction="Some <color=#FFD400>bolts</color> hide at the back: swipe to look around!"),
    )


# --- Level 3: the scaffold on the stone column ---------------------------------------------------
# A stone column (scenery) with four wooden platforms bolted to it in a spiral, one on each side,
# each carrying a crate or a barrel, and a wooden jib bolted on top with a crate at its far end. The bolts
# sit on the platforms' top faces next to the stone. Each platform drops once both its bolts are
# out, tipping its load onto whatever lies below; the jib on top tips off over the side.

def level_3():
    column_half = 0.5
    column_height = 7.25
    column = dict(name="Column", kind="stone", position=[0, column_height / 2, 0],
                  scale=[2 * column_half, column_height, 2 * column_half], color="#A3A8AF")
    parts = [column]
    connectors = []
    length, thickness, width = 2.4, 0.25, 1.3
    sides = [("Front", "front", 1.25), ("Right", "right", 2.75), ("Back", "back", 4.25), ("Left", "left", 5.75)]
    loads = {"Front": "crate", "Right": "barrel", "Back": "crate", "Left": "crate"}
    for name, facing, height in sides:
        normal = {"front": (0, -1), "back": (0, 1), "right": (1, 0), "left": (-1, 0)}[facing]
        middle = column_half + length / 2 + 0.002
        position = [normal[0] * middle, height, normal[1] * middle]
        scale = [length, thickness, width] if normal[0] else [width, thickness, length]
        platform = dict(name="Platform" + name, kind="plank", position=position, scale=scale, mass=1.2)
        parts.append(platform)
        top = height + thickness / 2
        # The load stands within the bolts' reach, so it goes down with its platform; the tall
        # barrel stands a little further out, beyond the reach of the bolts on the platform above.
        outer = column_half + (0.95 if loads[name] == "crate" else 1.05)
        if loads[name] == "crate":
            load = dict(name="Crate" + name, kind="block", position=[normal[0] * outer, top + 0.25, normal[1] * outer],
                        scale=[0.5, 0.5, 0.5], mass=0.6, color="#D9A55A")
        else:
            load = dict(name="Barrel" + name, kind="block", position=[normal[0] * outer, top + 0.375, normal[1] * outer],
                        scale=[0.5, 0.75, 0.5], mass=0.5, color="#4A90E0")
        parts.append(load)
        near = column_half + 0.3
        for index, offset in enumerate((-0.28, 0.28)):
            across = (0, offset) if normal[0] else (offset, 0)
            connectors.append(dict(
                name="%sBolt%d" % (name, index + 1), facing="up",
                position=[normal[0] * near + across[0], top + 0.08, normal[1] * near + across[1]],
                holds=["Column", "Platform" + name, load["name"]]))
    # A jib on top, resting on the column by its last 0.6 m only: freed, it tips off with its crate.
    jib_y = column_height + 0.125
    jib = dict(name="Jib", kind="plank", position=[1.3, jib_y, 0], scale=[2.6, 0.25, 0.8], mass=1.2, color="#C9634A")
    jib_crate = dict(name="CrateJib", kind="block", position=[1.2, jib_y + 0.125 + 0.25, 0],
                     scale=[0.5, 0.5, 0.5], mass=0.5, color="#D9A55A")
    parts += [jib, jib_crate]
    for index, x in enumerate((0.2, 0.5)):
        connectors.append(dict(name="JibBolt%d" % (index + 1), facing="up",
                               position=[x, jib_y + 0.125 + 0.08, 0], holds=["Column", "Jib", "CrateJib"]))
    return dict(
        file="content/prefabs/levels/level-3-structure.json", title="ColumnScaffold",
        parts=parts, connectors=connectors,
        # Looking down on the shelves, so the bolts on their top faces read as discs, not edges; a
        # default level, so the HUD counts the bolts left.
        camera=dict(pivot=[0, 3.6, 0], yaw=-35, pitch=38, distance=14.0, fov=50),
        scene=dict(file="content/scenes/level-3.json", name="Level3", type=0,
                   instruction="Bring the whole <color=#FFD400>scaffold</color> down!"),
    )


LEVELS = [level_1(), level_2(), level_3()]


def scene(design):
    """The level scene: the shared level set-up posed on this level's play view, the ground, the
    world's floor and the structure."""
    camera = design["camera"]
    setup = design["scene"]
    scenario = {"_type": setup["type"]}
    if setup.get("instruction"):
        scenario["instructionText"] = {"enabled": True, "value": setup["instruction"]}
    return {
        "name": setup["name"],
        "objects": [
            {"prefab": "prefabs/level/level-base.json", "overrides": {"children": {
                "Cameras/MainCamera": {"components": {"Engine.Camera": {"fields": {"fieldOfView": camera["fov"]}}}},
                "Cameras/CameraRig": {"transform": {"position": camera["pivot"]}},
                "Cameras/CameraRig/Yaw": {"transform": {"rotation": [0, camera["yaw"], 0]}},
                "Cameras/CameraRig/Yaw/Pitch": {"transform": {"rotation": [camera["pitch"], 0, 0]}},
                "Cameras/CameraRig/Yaw/Pitch/PlayView": {"transform": {"position": [0, 0, -camera["distance"]]}},
                "ScenarioManager/Scenario": {"components": {"Game.Scenarios.DemolishScenario": {"fields": scenario}}},
            }}},
            {"prefab": "prefabs/structures/ground.json"},
            {"name": "FallOffRemover", "components": [
                {"type": "Game.Structures.FallOffRemover", "fields": {"minHeight": -20}}]},
            {"prefab": design["file"].replace("content/", "", 1)},
        ],
    }
