#!/usr/bin/env python3
"""Draws the game's icons (a gold hex bolt with a slot on the night-blue of the page) as PNGs.

    icons.py OUT_DIR     writes icon-180.png, icon-192.png, icon-512.png, icon-maskable-512.png

Shapes are signed distances in pixels, so edges are smoothed without supersampling.
"""
import math
import struct
import sys
import zlib
from pathlib import Path

BACKGROUND = (0x1B, 0x22, 0x33)
GOLD = (0xF2, 0xB2, 0x33)
GOLD_DARK = (0xB9, 0x7D, 0x1C)
SLOT = (0x2A, 0x20, 0x10)


def write_png(path, size, pixels):
    """pixels: bytes of size*size RGB triples."""
    rows = b"".join(b"\0" + pixels[y * size * 3:(y + 1) * size * 3] for y in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def hexagon(x, y, radius):
    """Signed distance to a flat-sided hexagon of this inner radius (negative inside)."""
    x, y = abs(x), abs(y)
    k = (-0.8660254, 0.5)
    dot = min(0.0, k[0] * x + k[1] * y)
    x -= 2 * dot * k[0]
    y -= 2 * dot * k[1]
    x -= max(-radius * 0.57735, min(radius * 0.57735, x))
    y -= radius
    return math.copysign(math.hypot(x, y), y)


def box(x, y, half_width, half_height):
    dx, dy = abs(x) - half_width, abs(y) - half_height
    return math.hypot(max(dx, 0.0), max(dy, 0.0)) + min(max(dx, dy), 0.0)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def draw(size, scale):
    """scale: the bolt's size as a share of the icon (smaller for maskable icons' safe zone)."""
    pixels = bytearray()
    centre = size / 2
    radius = size * 0.36 * scale
    ring = radius * 0.78
    for py in range(size):
        for px in range(size):
            x, y = px + 0.5 - centre, py + 0.5 - centre
            colour = BACKGROUND
            head = hexagon(x, y, radius)
            colour = mix(colour, GOLD_DARK, min(1.0, max(0.0, 0.5 - head)))
            face = math.hypot(x, y) - ring
            colour = mix(colour, GOLD, min(1.0, max(0.0, 0.5 - face)))
            # The slot, turned a little as if half unscrewed.
            angle = math.radians(-30)
            sx = x * math.cos(angle) - y * math.sin(angle)
            sy = x * math.sin(angle) + y * math.cos(angle)
            slot = box(sx, sy, ring * 0.72, ring * 0.13)
            colour = mix(colour, SLOT, min(1.0, max(0.0, 0.5 - slot)))
            pixels += bytes(colour)
    return bytes(pixels)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: icons.py OUT_DIR")
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    full = draw(512, 1.0)
    write_png(out / "icon-512.png", 512, full)
    write_png(out / "icon-maskable-512.png", 512, draw(512, 0.8))
    for size in (180, 192):
        write_png(out / f"icon-{size}.png", size, draw(size, 1.0))


if __name__ == "__main__":
    main()
