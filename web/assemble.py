#!/usr/bin/env python3
"""Lays the page out beside the linked game: assemble.py WEB_SOURCE_DIR BUILD_DIR

Copies the page and the manifest, draws the icons (icons.py), and writes the service worker with
the build's name: a hash of every file it caches, so any change to the build renames its cache.
"""
import hashlib
import json
import shutil
import subprocess
import sys
from pathlib import Path

PAGE_FILES = ["index.html", "manifest.webmanifest"]
GAME_FILES = ["boltfall.js", "boltfall.wasm", "boltfall.data"]
ICONS = ["icon-180.png", "icon-192.png", "icon-512.png", "icon-maskable-512.png"]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: assemble.py WEB_SOURCE_DIR BUILD_DIR")
    source, out = Path(sys.argv[1]), Path(sys.argv[2])
    for name in GAME_FILES:
        if not (out / name).is_file():
            sys.exit(f"assemble.py: {out / name} is missing (the game did not link?)")
    for name in PAGE_FILES:
        shutil.copyfile(source / name, out / name)
    icon_tool = source / "icons.py"
    if any(not (out / icon).is_file() or (out / icon).stat().st_mtime < icon_tool.stat().st_mtime
           for icon in ICONS):
        subprocess.run([sys.executable, str(icon_tool), str(out)], check=True)

    cached = ["./"] + PAGE_FILES + GAME_FILES + ICONS
    digest = hashlib.sha256()
    for name in PAGE_FILES + GAME_FILES + ICONS:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    worker = (source / "sw.js").read_text()
    worker = worker.replace("@BUILD@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(cached))
    (out / "sw.js").write_text(worker)


if __name__ == "__main__":
    main()
