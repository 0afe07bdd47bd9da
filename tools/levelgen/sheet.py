#!/usr/bin/env python3
"""Draws the shipped build for docs/levels: the difficulty curve and a contact sheet of start views.

    python3 tools/levelgen/sheet.py            # curve.svg, levels.md and contact-sheet.png
    python3 tools/levelgen/sheet.py --no-sheet # the curve and the table only (no game runs)

Reads content/build.json and each level's verdicts (tools/levelgen/verdicts, written by
tools/levelgen/prove.py) and writes into docs/levels:

  curve.svg          difficulty (0..100, see prove.py) by level number, a dot per level coloured by
                     its kind; a ring marks a family's introduction, a square a rest level.
  levels.md          the same as a table: level, scene, kind, role, difficulty and what it is made of.
  contact-sheet.png  every level's start view (`boltfall --scene S --screenshot` at TILE_WINDOW,
                     after SHEET_FRAMES frames, halved), COLUMNS a row, each over a bar in its kind's
                     colour that reads its number and kind.

Needs build/release/boltfall for the sheet. Only the standard library: the PNGs are read and
written with zlib.
"""

import argparse
import concurrent.futures
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import order  # noqa: E402
import prove  # noqa: E402

ROOT = prove.ROOT
DOCS = os.path.join(ROOT, "docs", "levels")
KIND_COLORS = {"demolition": (217, 119, 58), "drop": (74, 144, 224), "escape": (91, 183, 91),
               "drag": (170, 102, 204)}
TILE_WINDOW = (180, 320)  # points: a small portrait window, halved again on the sheet
SHEET_FRAMES = 30  # frames before the picture: the level has loaded and stands
COLUMNS = 10
LABEL = 12  # px of the label bar under each tile


def build_rows():
    """One row per level of content/build.json: scene, kind, role, difficulty."""
    with open(order.BUILD) as source:
        scenes = json.load(source)["scenes"][1:]
    try:
        roles = {row["scene"]: row["role"] for row in order.plan()[0]}
    except SystemExit:
        roles = {}
    rows = []
    for scene in scenes:
        verdicts, _ = order.read_verdicts(scene)
        rows.append(dict(scene=scene, kind=(verdicts or {}).get("kind") or prove.kind_of(scene),
                         role=roles.get(scene, "-"), difficulty=(verdicts or {}).get("difficulty")))
    return rows


# --- The curve ------------------------------------------------------------------------------------

def curve_svg(rows):
    width, height, left, right, top, bottom = 960, 380, 50, 20, 50, 40
    plot_w, plot_h = width - left - right, height - top - bottom
    count = max(1, len(rows))

    def x(index):
        return left + plot_w * (index - 0.5) / count

    def y(score):
        return top + plot_h * (1 - score / 100)

    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'font-family="sans-serif" font-size="11">' % (width, height, width, height),
           '<rect width="100%" height="100%" fill="#ffffff"/>',
           '<text x="%d" y="18" font-size="14">Difficulty by level (measured: human-like win share and time, '
           'moves, orbits)</text>' % left]
    for score in range(0, 101, 20):
        out.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#e4e4e4"/>' % (left, width - right, y(score),
                                                                                  y(score)))
        out.append('<text x="%d" y="%.1f" text-anchor="end">%d</text>' % (left - 6, y(score) + 4, score))
    for index in range(1, count + 1):
        if count <= 20 or index == 1 or index % 10 == 0:
            out.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x(index), height - bottom + 16,
                                                                                index))
    out.append('<text x="%d" y="%d" text-anchor="middle">level</text>' % (left + plot_w / 2, height - 6))
    points = [(x(i), y(r["difficulty"]["score"])) for i, r in enumerate(rows, 1) if r["difficulty"]]
    if points:
        out.append('<polyline fill="none" stroke="#999999" stroke-width="1" points="%s"/>' %
                   " ".join("%.1f,%.1f" % p for p in points))
    for index, row in enumerate(rows, 1):
        if not row["difficulty"]:
            continue
        color = "rgb(%d,%d,%d)" % KIND_COLORS.get(row["kind"], (128, 128, 128))
        cx, cy = x(index), y(row["difficulty"]["score"])
        title = "<title>%d %s: %s, %s</title>" % (index, os.path.basename(row["scene"]), row["kind"], row["role"])
        if row["role"] == "rest":
            out.append('<rect x="%.1f" y="%.1f" width="8" height="8" fill="%s">%s</rect>' % (cx - 4, cy - 4, color,
                                                                                            title))
        else:
            out.append('<circle cx="%.1f" cy="%.1f" r="4" fill="%s">%s</circle>' % (cx, cy, color, title))
        if row["role"] in ("new family", "new kind", "opening") and (row["role"] != "opening" or index in (1, 4, 7)):
            out.append('<circle cx="%.1f" cy="%.1f" r="7" fill="none" stroke="%s" stroke-width="1.5"/>' % (cx, cy,
                                                                                                          color))
    for n, (kind, rgb) in enumerate(KIND_COLORS.items()):
        out.append('<circle cx="%d" cy="32" r="4" fill="rgb(%d,%d,%d)"/>' % (left + 4 + n * 90, *rgb))
        out.append('<text x="%d" y="36">%s</text>' % (left + 12 + n * 90, kind))
    out.append('<text x="%d" y="36">ring: a kind or family first met; square: a rest level</text>' % (left + 380))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def package_kilobytes():
    """The content folder as the browser build packs it, tar and gzip -9: (kilobytes, of which the
    generated levels' own files)."""
    import io
    import tarfile

    def size(paths):
        buffer = io.BytesIO()
        with tarfile.open(fileobj=buffer, mode="w:gz", compresslevel=9) as tar:
            for path in paths:
                tar.add(os.path.join(ROOT, path), arcname=path, recursive=True)
        return round(len(buffer.getvalue()) / 1024, 1)
    generated = [p for p in ("content/scenes/generated", "content/prefabs/generated") if os.path.isdir(os.path.join(ROOT, p))]
    return size(["content"]), size(generated) if generated else 0.0


def table_md(rows):
    lines = ["# The shipped levels", "",
             "Written by `tools/levelgen/sheet.py` from `content/build.json` and the verdicts in "
             "`tools/levelgen/verdicts` (difficulty: see `tools/levelgen/prove.py`; order: "
             "`tools/levelgen/order.py`).", "",
             "![Difficulty by level](curve.svg)", "", "![Every level's start view](contact-sheet.png)", "",
             "The content package (tar and gzip -9 of `content/`, as the browser build carries it): %.1f KB, "
             "of which the generated levels' scenes and prefabs %.1f KB." % package_kilobytes(), "",
             "| level | scene | kind | role | difficulty | human win share | median s | moves | orbits |",
             "|---|---|---|---|---|---|---|---|---|"]
    for index, row in enumerate(rows, 1):
        d = row["difficulty"] or {}
        lines.append("| %d | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            index, row["scene"], row["kind"], row["role"], d.get("score", "-"), d.get("winShare", "-"),
            d.get("medianSeconds", "-"), d.get("moves", "-"), d.get("orbits", "-")))
    return "\n".join(lines) + "\n"


# --- PNG, read and written with zlib ----------------------------------------------------------------

def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    with open(path, "rb") as source:
        data = source.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, color, _, _, interlace = header
    if depth != 8 or color not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA without interlacing is read" % path)
    channels = 4 if color == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for r in range(height):
        kind = raw[r * (stride + 1)]
        line = bytearray(raw[r * (stride + 1) + 1:(r + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        rgb = bytearray(width * 3)
        for px in range(width):
            rgb[px * 3:px * 3 + 3] = line[px * channels:px * channels + 3]
        rows.append(rgb)
    return width, height, rows


def write_png(path, width, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def halved(width, height, rows):
    out = []
    for r in range(0, height - 1, 2):
        top, low = rows[r], rows[r + 1]
        line = bytearray((width // 2) * 3)
        for px in range(width // 2):
            for ch in range(3):
                i = px * 6 + ch
                line[px * 3 + ch] = (top[i] + top[i + 3] + low[i] + low[i + 3] + 2) // 4
        out.append(line)
    return width // 2, len(out), out


# A 3x5 pixel font for the labels, each glyph five rows of three bits.
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", " ": "000000000000000", "A": "010101111101101",
    "C": "111100100100111", "D": "110101101101110", "E": "111100110100111", "G": "111100101101111",
    "I": "111010010010111", "L": "100100100100111", "M": "101111111101101", "N": "110101101101101",
    "O": "111101101101111", "P": "111101111100100", "R": "110101110101101", "S": "111100111001111",
    "T": "111010010010010", "-": "000000111000000", "?": "111001011000010",
}


def draw_text(rows, x, y, text, color):
    for char in text.upper():
        glyph = GLYPHS.get(char, GLYPHS["?"])
        for gy in range(5):
            for gx in range(3):
                if glyph[gy * 3 + gx] == "1":
                    for sy in range(2 if LABEL >= 12 else 1):
                        py = y + gy * 2 + sy if LABEL >= 12 else y + gy
                        px = x + gx
                        if 0 <= py < len(rows) and 0 <= px * 3 < len(rows[py]):
                            rows[py][px * 3:px * 3 + 3] = bytes(color)
        x += 4


def screenshot(scene, folder, index):
    path = os.path.join(folder, "%03d.png" % index)
    done = prove.run(["--scene", "content/" + scene, "--window", "%dx%d" % TILE_WINDOW, "--frames",
                      str(SHEET_FRAMES), "--screenshot", path])
    if done.returncode != 0 or not os.path.exists(path):
        raise SystemExit("sheet: %s: the screenshot failed (exit %d): %s" % (scene, done.returncode,
                                                                           done.stderr[-300:]))
    return halved(*read_png(path))


def contact_sheet(rows, path):
    with tempfile.TemporaryDirectory() as folder, concurrent.futures.ThreadPoolExecutor(6) as pool:
        tiles = list(pool.map(lambda item: screenshot(item[1]["scene"], folder, item[0]), enumerate(rows, 1)))
    tile_w, tile_h = tiles[0][0], tiles[0][1]
    gap = 2
    columns = min(COLUMNS, len(tiles))
    lines = (len(tiles) + columns - 1) // columns
    width = columns * (tile_w + gap) + gap
    sheet = [bytearray(b"\x28\x2c\x33" * width) for _ in range(lines * (tile_h + LABEL + gap) + gap)]
    for n, ((w, h, pixels), row) in enumerate(zip(tiles, rows)):
        x0 = gap + (n % columns) * (tile_w + gap)
        y0 = gap + (n // columns) * (tile_h + LABEL + gap)
        for r in range(h):
            sheet[y0 + r][x0 * 3:(x0 + w) * 3] = pixels[r]
        color = KIND_COLORS.get(row["kind"], (128, 128, 128))
        for r in range(LABEL):
            sheet[y0 + h + r][x0 * 3:(x0 + w) * 3] = bytes(color) * w
        draw_text(sheet, x0 + 2, y0 + h + 1, "%d %s" % (n + 1, row["kind"]), (255, 255, 255))
    write_png(path, width, sheet)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--no-sheet", action="store_true", help="only the curve and the table")
    args = parser.parse_args()
    rows = build_rows()
    os.makedirs(DOCS, exist_ok=True)
    with open(os.path.join(DOCS, "curve.svg"), "w") as out:
        out.write(curve_svg(rows))
    with open(os.path.join(DOCS, "levels.md"), "w") as out:
        out.write(table_md(rows))
    if not args.no_sheet:
        if not os.path.exists(prove.GAME):
            print("sheet: %s is missing: build the release preset first" % prove.GAME, file=sys.stderr)
            return 1
        contact_sheet(rows, os.path.join(DOCS, "contact-sheet.png"))
    print("sheet: %d levels drawn into %s" % (len(rows), os.path.relpath(DOCS, ROOT)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
