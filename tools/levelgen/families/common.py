"""What every family shares: where a generated level's files go, and the palette."""

import os
import sys

sys.path.insert(0, os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))

import designs  # noqa: E402

snap = designs.snap
WOOD_COLORS = ["#C9634A", "#B85A44", "#C98B4F", "#D07A4A"]
LOAD_COLORS = ["#D9A55A", "#E0524A", "#4A90E0", "#F2C46D"]


def scene_file(ident):
    """The scene of the generated level `ident` ("demolition-table-101"), from the repository's root."""
    return "content/scenes/generated/%s.json" % ident


def structure_file(ident):
    """The structure prefab of the generated level `ident`, for the kinds that keep it apart."""
    return "content/prefabs/generated/%s-structure.json" % ident


def title_of(ident):
    """The scene and structure name of the generated level `ident`: "drop-gate-111" -> "DropGate111"."""
    return "".join(word[:1].upper() + word[1:] for word in ident.split("-"))
