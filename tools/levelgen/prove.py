#!/usr/bin/env python3
"""Proves levels in the real game, headless, and keeps the verdicts beside them.

    python3 tools/levelgen/prove.py drop-gate-111 escape-ramp-131   # prove these candidates
    python3 tools/levelgen/prove.py --seeds 5 drop-gate-111  # with more autoplay seeds (default 3)
    python3 tools/levelgen/prove.py scenes/level-4.json  # a shipped level, for comparison

Needs build/release/boltfall. For a candidate (content/scenes/generated/ID.json, written by
tools/levelgen/generate.py) it writes tools/levelgen/verdicts/ID.json: one entry per verdict, each with "pass" (true, false, or null for a
verdict whose tool does not exist yet) and what was measured, and "passed", true only when every
available verdict passed. It exits 1 when any level failed. The verdicts:

  check      `boltfall --check SCENE` reports nothing.
  still      untouched, the level stands still for 10 s: every moving body's position after 603
             frames is within STILL_TOLERANCE of where it was after 3, none is gone, and no body
             is awake at the end (the run report's "bodyPositions" and "awakeBodies").
  autoplay   the autoplayer, through simulated touch, wins the level for every seed, without a bomb
             (`--level 1 --headless --autoplay 1 --seed S`, in a copy of the content folder whose
             build lists only the first scene and this level, so that it is played from the map
             as the game plays it, whether or not content/build.json lists it yet).
  reach      at the start view (the scene's camera rig, 540x960) every counted connector projects
             on screen with its whole 48 px hit circle inside the screen; the projected size of
             its plate is recorded too.
  notTrivial, humanLike, hint   not measured here yet (null): the careless-order test, the seeded
             human-like autoplay style and the hint style are being built; each gets its key here.
"""

import argparse
import concurrent.futures
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
GAME = os.path.join(ROOT, "build", "release", "boltfall")
CONTENT = os.path.join(ROOT, "content")

STILL_TOLERANCE = 0.01  # m a body may move while nobody touches the level
STILL_FRAMES = 600  # 10 s at the fixed 1/60 s step
SCREEN = (540.0, 960.0)  # the portrait reference screen (points)
HIT_CIRCLE = 48.0  # px across a connector's hit circle must be at least
PLATE = 0.4  # m across a connector's plate


VERDICTS = os.path.join(HERE, "verdicts")


def run(args, timeout=300, content=None):
    env = dict(os.environ)
    if content:
        env["BOLTFALL_CONTENT_DIR"] = content
    with tempfile.TemporaryDirectory() as data:
        done = subprocess.run([GAME, "--data-dir", data] + args, capture_output=True, text=True, timeout=timeout,
                              cwd=ROOT, env=env)
    return done


def report_of(args, content=None):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "report.json")
        done = run(args + ["--report", path], content=content)
        if done.returncode != 0 or not os.path.exists(path):
            raise RuntimeError("%s exited %d: %s" % (" ".join(args), done.returncode, done.stderr[-400:]))
        with open(path) as source:
            return json.load(source)


class LevelAlone:
    """A copy of the content folder whose build lists the first scene and one level, at index 1."""

    def __init__(self, scene):
        self.scene = scene

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="boltfall-prove-")
        self.content = os.path.join(self.folder, "content")
        shutil.copytree(CONTENT, self.content)
        with open(os.path.join(self.content, "build.json"), "w") as out:
            json.dump({"scenes": ["scenes/first.json", self.scene]}, out)
        return self.content

    def __exit__(self, *_):
        shutil.rmtree(self.folder, ignore_errors=True)


def verdict_check(scene):
    done = run(["--check", scene])
    problems = [line for line in done.stdout.splitlines() if line.strip()]
    return {"pass": done.returncode == 0 and not problems, "problems": problems}


def verdict_still(scene):
    early = report_of(["--scene", scene, "--headless", "--frames", "3"])["bodyPositions"]
    late_report = report_of(["--scene", scene, "--headless", "--frames", str(STILL_FRAMES + 3)])
    late = late_report["bodyPositions"]
    moved = {path: math.dist(at, late[path]) for path, at in early.items() if path in late}
    gone = sorted(path for path in early if path not in late)
    worst = max(moved.items(), key=lambda item: item[1], default=("", 0.0))
    awake = late_report["awakeBodies"]
    return {"pass": worst[1] <= STILL_TOLERANCE and not gone and awake == 0,
            "seconds": STILL_FRAMES / 60, "largestDisplacement": round(worst[1], 5), "mostMoved": worst[0],
            "gone": gone, "awakeBodies": awake}


def verdict_autoplay(scene, seeds):
    runs = []
    with LevelAlone(scene) as content:
        for seed in seeds:
            report = report_of(["--level", "1", "--headless", "--autoplay", "1", "--seed", str(seed)], content)
            level = (report.get("levels") or [{}])[0]
            runs.append({"seed": seed, "outcome": level.get("outcome", "none"),
                         "seconds": round(level.get("seconds", 0.0), 2), "bombsUsed": level.get("bombsUsed", 0)})
    return {"pass": all(r["outcome"] == "won" and r["bombsUsed"] == 0 for r in runs), "runs": runs}


# --- Reach: the start view, computed from the scene's camera rig ------------------------------------

def load(path):
    with open(os.path.join(CONTENT, path)) as source:
        return json.load(source)


def euler_matrix(euler):
    x, y, z = (math.radians(a) for a in euler)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(mul(ry, rx), rz)


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def start_view(scene):
    """Camera position, its axes and vertical field of view from the level's rig overrides."""
    rig = next(o for o in scene["objects"] if "level-base" in o.get("prefab", ""))["overrides"]["children"]
    pivot = rig["Cameras/CameraRig"]["transform"]["position"]
    yaw = euler_matrix(rig["Cameras/CameraRig/Yaw"]["transform"]["rotation"])
    pitch = euler_matrix(rig["Cameras/CameraRig/Yaw/Pitch"]["transform"]["rotation"])
    rotation = [[sum(yaw[i][k] * pitch[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    offset = rig["Cameras/CameraRig/Yaw/Pitch/PlayView"]["transform"]["position"]
    eye = [p + o for p, o in zip(pivot, apply(rotation, offset))]
    fov = rig["Cameras/MainCamera"]["components"]["Engine.Camera"]["fields"]["fieldOfView"]
    return eye, apply(rotation, [1, 0, 0]), apply(rotation, [0, 1, 0]), apply(rotation, [0, 0, 1]), fov


def connectors_in(objects, origin=(0, 0, 0)):
    """World positions of the screw connectors among `objects` and their prefabs (the designs
    never turn a structure, so positions add up)."""
    found = []
    for obj in objects:
        position = obj.get("transform", {}).get("position") or \
            obj.get("overrides", {}).get("transform", {}).get("position") or [0, 0, 0]
        at = [a + b for a, b in zip(origin, position)]
        if any(c.get("type") == "Game.Structures.Connector" for c in obj.get("components", [])):
            found.append((obj["name"], at))
        if "prefab" in obj and "structures/" not in obj["prefab"] and "level-base" not in obj["prefab"]:
            found += connectors_in(load(obj["prefab"]).get("objects", []), at)
        found += connectors_in(obj.get("children", []), at)
    return found


def verdict_reach(scene_path):
    scene = load(scene_path)
    eye, right, up, forward, fov = start_view(scene)
    focal = (SCREEN[1] / 2) / math.tan(math.radians(fov) / 2)
    rows, ok = [], True
    for name, at in connectors_in(scene["objects"]):
        d = [a - e for a, e in zip(at, eye)]
        depth = sum(a * b for a, b in zip(d, forward))
        if depth <= 0:
            rows.append({"connector": name, "onScreen": False})
            ok = False
            continue
        x = SCREEN[0] / 2 + focal * sum(a * b for a, b in zip(d, right)) / depth
        y = SCREEN[1] / 2 + focal * sum(a * b for a, b in zip(d, up)) / depth
        half = HIT_CIRCLE / 2
        inside = half <= x <= SCREEN[0] - half and half <= y <= SCREEN[1] - half
        ok = ok and inside
        rows.append({"connector": name, "pixel": [round(x), round(y)], "onScreen": inside,
                     "platePixels": round(focal * PLATE / depth, 1)})
    return {"pass": ok and bool(rows), "connectors": rows}


def scene_of(name):
    """The content-relative scene of a candidate id ("drop-gate-111") or of a scene path."""
    if name.endswith(".json"):
        return name.replace("content/", "", 1)
    return "scenes/generated/%s.json" % name


def prove(name, seeds):
    scene = scene_of(name)
    if not os.path.isfile(os.path.join(CONTENT, scene)):
        raise SystemExit("prove: %s: no such scene (content/%s); write it with tools/levelgen/generate.py"
                         % (name, scene))
    verdicts = {
        "check": verdict_check("content/" + scene),
        "still": verdict_still(scene),
        "autoplay": verdict_autoplay(scene, seeds),
        "reach": verdict_reach(scene),
        "notTrivial": {"pass": None, "note": "the careless-order test is not built yet"},
        "humanLike": {"pass": None, "note": "the human-like sweep is not measured here yet"},
        "hint": {"pass": None, "note": "the hint style is not measured here yet"},
    }
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True,
                            cwd=ROOT).stdout.strip()
    result = {"scene": scene, "provedAt": commit,
              "passed": all(v["pass"] is not False for v in verdicts.values()), "verdicts": verdicts}
    ident = os.path.splitext(os.path.basename(scene))[0]
    os.makedirs(VERDICTS, exist_ok=True)
    with open(os.path.join(VERDICTS, ident + ".json"), "w") as out:
        out.write(json.dumps(result, indent=1) + "\n")
    return ident, result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("levels", nargs="+", help="candidate ids (content/scenes/generated/ID.json) or scene paths")
    parser.add_argument("--seeds", type=int, default=3, help="autoplay seeds per level")
    parser.add_argument("--jobs", type=int, default=4, help="levels proven at once")
    args = parser.parse_args()
    if not os.path.exists(GAME):
        print("prove: %s is missing: build the release preset first" % GAME, file=sys.stderr)
        return 1
    seeds = list(range(1, args.seeds + 1))
    failed = False
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for ident, result in pool.map(lambda n: prove(n, seeds), args.levels):
            summary = ", ".join("%s %s" % (k, {True: "ok", False: "FAIL", None: "-"}[v["pass"]])
                                for k, v in result["verdicts"].items())
            print("%s: %s: %s" % (ident, "passed" if result["passed"] else "FAILED", summary))
            failed = failed or not result["passed"]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
