"""The demolition levels, as data: parts, screw connectors and the play-view camera of each.

Coordinates are world metres, y up, the camera looking along +z from the front. Parts are box
prefabs of content/prefabs/structures (plank, beam, block), balls, or "stone": kinematic scenery
on the ground layer that a structure can be bolted to. A connector names the face it sits on
("front" faces the play view) and lists the bodies its search cube must join ("holds"), so that a
change to a design that makes a connector grab a neighbour by accident stops the generator.
"""

import math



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
# tips outwards over its foot and the top drops between them, spilling the crate and the ball.

def level_1():
    depth = 1.2
    leg_right, corner = tilted_leg("LegRight", 0.8, 20, 1.8, 0.3, depth, +1, color="#C9634A")
    leg_left, _ = tilted_leg("LegLeft", -0.8, 20, 1.8, 0.3, depth, -1, color="#C9634A")
    top_y = corner[1] + 0.002 + 0.15
    top = dict(name="TableTop", kind="plank", position=[0, top_y, 0], scale=[3.4, 0.3, depth], mass=2)
    crate = dict(name="Crate", kind="block", position=[0.85, top_y + 0.15 + 0.4 + 0.002, 0],
                 scale=[0.8, 0.8, 0.8], mass=1)
    ball = dict(name="Ball", kind="ball", shape="sphere", radius=0.22,
                position=[0.0, top_y + 0.15 + 0.22 + 0.002, 0], mass=0.4)
    parts = [top, leg_left, leg_right, crate, ball]
    junction_y = top_y - 0.15
    connectors = [
        dict(name="TopLeft", facing="front", position=[-1.25, junction_y, -depth / 2 - 0.08],
             holds=["TableTop", "LegLeft"]),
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
        camera=dict(pivot=[0, 1.4, 0], yaw=8, pitch=14, distance=9.5, fov=50),
        scene=dict(file="content/scenes/level-1.json", name="Level1", type=0,
                   instruction="Drag the <color=#FFD400>bolts</color> to unscrew them!"),
    )


# --- Level 2: the two-storey tower --------------------------------------------------------------
# The little table grown a floor: a second, turned trestle stands on the first deck with its legs
# flaring towards and away from the player, bolted on their side faces (one side in the play view,
# the other after an orbit), and a chimney block bolted on top. Each storey stands only while its
# bolts hold; the upper one falls forwards or backwards off the deck, the lower one spreads its legs.

def level_2():
    depth = 1.2
    leg1_right, corner1 = tilted_leg("LegRight", 0.8, 20, 1.8, 0.3, depth, +1, color="#C9634A")
    leg1_left, _ = tilted_leg("LegLeft", -0.8, 20, 1.8, 0.3, depth, -1, color="#C9634A")
    deck1_y = corner1[1] + 0.002 + 0.15
    deck1 = dict(name="DeckLow", kind="plank", position=[0, deck1_y, 0], scale=[3.4, 0.3, depth], mass=2)
    floor1 = deck1_y + 0.15
    width2 = 0.9
    leg2_back, corner2 = tilted_leg("UpperLegBack", 0.3, 18, 1.5, 0.26, width2, +1, base=floor1, axis="z",
                                    color="#B85A44")
    leg2_front, _ = tilted_leg("UpperLegFront", -0.3, 18, 1.5, 0.26, width2, -1, base=floor1, axis="z",
                               color="#B85A44")
    deck2_y = corner2[1] + 0.002 + 0.15
    deck2 = dict(name="DeckHigh", kind="plank", position=[0, deck2_y, 0], scale=[1.7, 0.3, 2.8], mass=1.5,
                 color="#E39A52")
    floor2 = deck2_y + 0.15
    chimney = dict(name="Chimney", kind="block", position=[0, floor2 + 0.45 + 0.002, 0.5], scale=[0.7, 0.9, 0.7],
                   mass=1, color="#F2C46D")
    crate = dict(name="Crate", kind="block", position=[0.0, floor2 + 0.3 + 0.002, -0.85], scale=[0.6, 0.6, 0.6],
                 mass=0.6, color="#D9A55A")
    parts = [deck1, leg1_left, leg1_right, deck2, leg2_front, leg2_back, chimney, crate]
    junction1 = deck1_y - 0.15
    front = -depth / 2 - 0.08
    side = width2 / 2 + 0.08
    foot2_y = floor1 + 0.3
    junction2 = deck2_y - 0.15
    connectors = [
        dict(name="TopLeft", facing="front", position=[-1.5, junction1, front], holds=["DeckLow", "LegLeft"]),
        dict(name="TopRight", facing="front", position=[1.5, junction1, front],
             holds=["DeckLow", "LegRight"]),
        dict(name="FootLeft", facing="front", position=[-0.75, 0.3, front], holds=["LegLeft", "Ground"]),
        dict(name="FootRight", facing="front", position=[0.75, 0.3, front], holds=["LegRight", "Ground"]),
        dict(name="UpperFootFront", facing="left", position=[-side, foot2_y, -0.4],
             holds=["DeckLow", "UpperLegFront", "UpperLegBack", "LegLeft"]),
        dict(name="UpperFootBack", facing="right", position=[side, foot2_y, 0.4],
             holds=["DeckLow", "UpperLegFront", "UpperLegBack", "LegRight"]),
        dict(name="UpperTopFront", facing="left", position=[-side, junction2, -0.85],
             holds=["DeckHigh", "UpperLegFront", "Crate"]),
        dict(name="UpperTopBack", facing="right", position=[side, junction2, 0.85],
             holds=["DeckHigh", "UpperLegBack", "Chimney"]),
        dict(name="ChimneyBolt", facing="front", position=[0, floor2 + 0.75, 0.5 - 0.35 - 0.08],
             holds=["DeckHigh", "Chimney", "Crate"]),
    ]
    return dict(
        file="content/prefabs/levels/level-2-structure.json", title="TwoStoreyTower",
        parts=parts, connectors=connectors,
        camera=dict(pivot=[0, 2.3, 0], yaw=-28, pitch=16, distance=12, fov=50),
        scene=dict(file="content/scenes/level-2.json", name="Level2", type=0, instruction=None),
    )


LEVELS = [level_1(), level_2()]


def scene(design):
    """The level scene: set-up, ground, the structure and the camera rig posed on the play view."""
    camera = design["camera"]
    return {
        "name": design["scene"]["name"],
        "objects": [
            {"name": "Bootstrap", "components": [
                {"type": "CoreTemplate.Scripts.Initializer"},
                {"type": "CoreTemplate.Scripts.PostInitializer"}]},
            {"name": "Sun", "transform": {"rotation": [52, -35, 0]}, "components": [
                {"type": "Engine.DirectionalLight"}]},
            {"prefab": "prefabs/structures/ground.json"},
            {"name": "FallOffRemover", "components": [{"type": "Game.Structures.FallOffRemover"}]},
            {"prefab": design["file"].replace("content/", "", 1)},
            {"name": "CameraRig", "transform": {"position": camera["pivot"]},
             "components": [{"type": "Game.Interaction.CameraController", "fields": {"yaw": "yaw", "pitch": "pitch"}}],
             "children": [
                 {"id": "yaw", "name": "Yaw", "transform": {"rotation": [0, camera["yaw"], 0]}, "children": [
                     {"id": "pitch", "name": "Pitch", "transform": {"rotation": [camera["pitch"], 0, 0]}, "children": [
                         {"name": "MainCamera", "tag": "MainCamera",
                          "transform": {"position": [0, 0, -camera["distance"]]},
                          "components": [{"type": "Engine.Camera", "fields": {"fieldOfView": camera["fov"]}}]}]}]}]},
            {"name": "Interaction", "components": [{"type": "Game.Interaction.ConnectorTouchController"}]},
            {"id": "canvas", "name": "Canvas", "layer": "UI", "components": [
                {"type": "Engine.Canvas"}, {"type": "Engine.UiRect"}],
             "children": [
                 {"id": "ring", "name": "UnscrewRing", "active": False, "components": [
                     {"type": "Engine.UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [150, 150]}},
                     {"type": "Engine.CanvasGroup", "fields": {"alpha": 0}},
                     {"type": "Engine.Image", "fields": {"color": "#FFD24A", "shape": 2, "thickness": 14, "fillMethod": 1,
                                                         "fillAmount": 0, "raycastTarget": False}},
                     {"type": "Game.UI.UnscrewProgressPanel", "fields": {"popup": "ring", "radialProgress": "ring"}}]},
                 {"id": "instruction", "name": "Instruction", "active": False, "components": [
                     {"type": "Engine.UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                     {"type": "Engine.CanvasGroup", "fields": {"alpha": 0}},
                     {"type": "Game.UI.ScenarioInstructionPanel", "fields": {"popup": "instruction",
                                                                             "instructionText": "instructionLabel"}}],
                  "children": [
                      {"id": "instructionLabel", "name": "Text", "components": [
                          {"type": "Engine.UiRect"}, {"type": "Engine.RichTextLabel", "fields": {"fontSize": 56}}]}]}]},
        ],
    }
