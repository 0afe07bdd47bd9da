#!/usr/bin/env python3
"""Draws the game's pointer picture into content/textures/cursor.png: a rounded white arrow with a
dark outline and a soft shadow, its tip at the top-left pixel (the hotspot the canvas asks for)."""

import os
import struct
import sys
import zlib

SIZE = 40
SUPERSAMPLE = 4
# The arrow's outline, in pixels of the picture, tip first (origin top-left, y down).
ARROW = [(1.0, 1.0), (1.0, 29.0), (8.2, 22.6), (13.0, 33.5), (18.2, 31.2), (13.6, 20.8), (23.0, 20.8)]
OUTLINE = 2.2  # pixels
FILL = (255, 255, 255)
EDGE = (30, 42, 58)
SHADOW = (0.35, 2.0, 2.5)  # alpha, offset x, offset y


def inside(poly, x, y):
    hit = False
    for i in range(len(poly)):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % len(poly)]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def distance_to_edge(poly, x, y):
    best = 1e9
    for i in range(len(poly)):
        (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % len(poly)]
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        best = min(best, (px * px + py * py) ** 0.5)
    return best


def render():
    pixels = []
    for row in range(SIZE):
        line = []
        for col in range(SIZE):
            fill = edge = shadow = 0.0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = col + (sx + 0.5) / SUPERSAMPLE
                    y = row + (sy + 0.5) / SUPERSAMPLE
                    if inside(ARROW, x, y):
                        if distance_to_edge(ARROW, x, y) < OUTLINE:
                            edge += 1
                        else:
                            fill += 1
                    elif inside(ARROW, x - SHADOW[1], y - SHADOW[2]):
                        shadow += 1
            n = SUPERSAMPLE * SUPERSAMPLE
            fill, edge, shadow = fill / n, edge / n, shadow / n
            alpha = fill + edge + shadow * SHADOW[0]
            if alpha <= 0.0:
                line.append((0, 0, 0, 0))
                continue
            colour = [(FILL[c] * fill + EDGE[c] * edge) / alpha for c in range(3)]
            line.append(tuple(int(round(v)) for v in colour) + (int(round(min(1.0, alpha) * 255)),))
        pixels.append(line)
    return pixels


def write_png(path, pixels):
    raw = b"".join(b"\0" + bytes(v for px in line for v in px) for line in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)
    return len(data)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "textures", "cursor.png")
    print("cursor: wrote %d bytes to %s" % (write_png(target, render()), os.path.normpath(target)))
