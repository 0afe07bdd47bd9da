#!/usr/bin/env python3
"""Proves levels in the real game, headless, and keeps the verdicts beside them.

    python3 tools/levelgen/prove.py drop-gate-111 escape-ramp-131   # prove these candidates
    python3 tools/levelgen/prove.py --all                # every candidate generate.py lists
    python3 tools/levelgen/prove.py --seeds 5 drop-gate-111  # with more best-style seeds (default 3)
    python3 tools/levelgen/prove.py --all --only-verdicts humanLike hint   # measure these again
    python3 tools/levelgen/prove.py scenes/level-4.json  # a shipped level, for comparison

Needs build/release/boltfall. For a candidate (content/scenes/generated/ID.json, written by
tools/levelgen/generate.py) it writes tools/levelgen/verdicts/ID.json (a shipped scene
scenes/level-N.json gets verdicts/level-N.json): one entry per verdict, each with "pass" (true or
false) and what was measured, the level's "kind", its "difficulty" (below), a "contentHash" of its
scene and generated prefabs, and "passed", true only when every verdict passed. It exits 1 when any level failed. Every game run goes through one pool of
--jobs processes (default 6), so a batch keeps that many cores busy and no more. The verdicts:

  check      `boltfall --check SCENE` reports nothing.
  still      untouched, the level stands still for 10 s: every moving body's position after 603
             frames is within STILL_TOLERANCE of where it was after 3, none is gone, and no body
             is awake at the end (the run report's "bodyPositions" and "awakeBodies").
  autoplay   the best autoplay style, through simulated touch, wins the level for every seed,
             without a bomb (`--level 1 --headless --autoplay 1 --seed S`, in a copy of the content
             folder whose build lists only the first scene and this level, so that it is played
             from the map as the game plays it, whether or not content/build.json lists it yet).
             Each run keeps the report's gesture counts (moves, orbits, partDrags) and how many
             connectors were in reach at the first move.
  hint       `--autoplay-style hint` (only what the hint shows) wins it, in the same copy.
  humanLike  HUMAN_SEEDS seeds of `--autoplay-style random` (a person trying things) in the same
             copy, each run limited to LEVEL_SECONDS of play: every run ends won or lost (none is
             stuck), and at least WIN_SHARE_FLOOR of them are won. Each seed's outcome and seconds,
             the win share and the median seconds are kept.
  reach      at the start view (the scene's camera rig, 540x960) every counted connector projects
             on screen with its whole 48 px hit circle inside the screen; the projected size of
             its plate is recorded too.
  notTrivial a careless player can fail. Drop and escape: at least one human-like seed lost (its
             seed replays the careless order). Demolition: at the best style's first move some
             connector holding was out of a finger's reach (on the back, off screen or covered:
             it needs an orbit or another part gone first), or the best style had to orbit.
             Part dragging: the best style had to drag a part out of the way.

The difficulty (0 easy .. 100 hard) is measured from play, never guessed:

  difficulty = 100 * (0.45 * (1 - win share) + 0.25 * min(median seconds / 60, 1)
                      + 0.15 * min(moves / 10, 1) + 0.15 * min(orbits / 6, 1))

with the win share and median seconds of the human-like seeds, and moves (unscrews and part drags)
and orbits the fewest that the best and the hint style needed to win.
tools/levelgen/order.py orders the build by it.
"""

import argparse
import concurrent.futures
import json
import hashlib
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
GAME = os.path.join(ROOT, "build", "release", "boltfall")
CONTENT = os.path.join(ROOT, "content")
VERDICTS = os.path.join(HERE, "verdicts")

STILL_TOLERANCE = 0.01  # m a body may move while nobody touches the level
STILL_FRAMES = 600  # 10 s at the fixed 1/60 s step
SCREEN = (540.0, 960.0)  # the portrait reference screen (points)
HIT_CIRCLE = 48.0  # px across a connector's hit circle must be at least
PLATE = 0.4  # m across a connector's plate
HUMAN_SEEDS = 20  # human-like runs per level
LEVEL_SECONDS = 150  # s of play a human-like run may take before it counts as stuck
LOAD_SECONDS = 20  # s of frames allowed for the launch, the map and the load before play
WIN_SHARE_FLOOR = 0.3  # share of human-like runs that must be won
VERDICT_NAMES = ["check", "still", "autoplay", "hint", "humanLike", "reach", "notTrivial"]

# Every game process goes through this gate, so --jobs bounds them however levels and seeds nest.
_gate = threading.BoundedSemaphore(6)


def run(args, timeout=600, content=None):
    env = dict(os.environ)
    # Always named: the executable would otherwise find the content of the tree it was built in.
    env["BOLTFALL_CONTENT_DIR"] = content or CONTENT
    with _gate, tempfile.TemporaryDirectory() as data:
        return subprocess.run([GAME, "--data-dir", data] + args, capture_output=True, text=True, timeout=timeout,
                              cwd=ROOT, env=env)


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


def play(content, style, seed, frames=None):
    """One level played from the map by the autoplayer in `style`: its report entry, or an entry
    with outcome "stuck" when the frames ran out first."""
    args = ["--level", "1", "--headless", "--autoplay", "1", "--autoplay-style", style, "--seed", str(seed)]
    if frames:
        args += ["--frames", str(frames)]
    level = (report_of(args, content).get("levels") or [None])[0]
    if level is None:
        return {"seed": seed, "outcome": "stuck", "seconds": LEVEL_SECONDS}
    keep = ("outcome", "seconds", "bombsUsed", "moves", "orbits", "partDrags", "connectorsAtStart",
            "reachableAtStart")
    return dict({"seed": seed}, **{k: level.get(k) for k in keep})


def pooled(function, items):
    with concurrent.futures.ThreadPoolExecutor(max(1, len(items))) as pool:
        return list(pool.map(function, items))


def verdict_check(scene):
    done = run(["--check", scene])
    problems = [line for line in done.stdout.splitlines() if line.strip()]
    return {"pass": done.returncode == 0 and not problems, "problems": problems}


def verdict_still(scene):
    early_report, late_report = pooled(
        lambda frames: report_of(["--scene", scene, "--headless", "--frames", str(frames)]), [3, STILL_FRAMES + 3])
    early, late = early_report["bodyPositions"], late_report["bodyPositions"]
    moved = {path: math.dist(at, late[path]) for path, at in early.items() if path in late}
    gone = sorted(path for path in early if path not in late)
    worst = max(moved.items(), key=lambda item: item[1], default=("", 0.0))
    awake = late_report["awakeBodies"]
    return {"pass": worst[1] <= STILL_TOLERANCE and not gone and awake == 0,
            "seconds": STILL_FRAMES / 60, "largestDisplacement": round(worst[1], 5), "mostMoved": worst[0],
            "gone": gone, "awakeBodies": awake}


def verdict_autoplay(content, seeds):
    runs = pooled(lambda seed: play(content, "best", seed), seeds)
    return {"pass": all(r["outcome"] == "won" and r["bombsUsed"] == 0 for r in runs), "runs": runs}


def verdict_hint(content):
    run_ = play(content, "hint", 1, frames=(LOAD_SECONDS + LEVEL_SECONDS) * 60)
    return {"pass": run_["outcome"] == "won", "run": run_}


def verdict_human(content):
    frames = (LOAD_SECONDS + LEVEL_SECONDS) * 60
    runs = pooled(lambda seed: play(content, "random", seed, frames), list(range(1, HUMAN_SEEDS + 1)))
    runs = [{k: r[k] for k in ("seed", "outcome", "seconds")} for r in runs]
    won = sum(r["outcome"] == "won" for r in runs)
    stuck = [r["seed"] for r in runs if r["outcome"] == "stuck"]
    share = won / len(runs)
    return {"pass": not stuck and share >= WIN_SHARE_FLOOR, "winShare": round(share, 3),
            "winShareFloor": WIN_SHARE_FLOOR, "medianSeconds": round(statistics.median(r["seconds"] for r in runs), 2),
            "stuckSeeds": stuck, "levelSeconds": LEVEL_SECONDS, "runs": runs}


def verdict_not_trivial(kind, verdicts):
    runs = verdicts["autoplay"].get("runs", [])
    best = [r for r in runs if r["outcome"] == "won"] or runs or [{}]
    if kind in ("drop", "escape"):
        lost = [r["seed"] for r in verdicts["humanLike"].get("runs", []) if r["outcome"] == "lost"]
        return {"pass": bool(lost), "rule": "a careless (human-like) order lost", "lostSeeds": lost}
    if kind == "drag":
        drags = min((r.get("partDrags") or 0) for r in best)
        return {"pass": drags > 0, "rule": "the best style had to drag a part", "partDrags": drags}
    hidden = max((r.get("connectorsAtStart") or 0) - (r.get("reachableAtStart") or 0) for r in best)
    orbits = min((r.get("orbits") or 0) for r in best)
    return {"pass": hidden > 0 or orbits > 0,
            "rule": "a connector was out of reach at the first move, or the best style had to orbit",
            "outOfReachAtStart": hidden, "orbits": orbits}


def difficulty_of(verdicts):
    """The measured difficulty (see the module's text), with what it is made of."""
    # A measure that could not be taken counts as hard: such a level does not pass anyway.
    human = verdicts["humanLike"]
    share, median = human.get("winShare", 0.0), human.get("medianSeconds", LEVEL_SECONDS)
    wins = [r for r in verdicts["autoplay"].get("runs", []) if r["outcome"] == "won"]
    if verdicts["hint"].get("run", {}).get("outcome") == "won":
        wins.append(verdicts["hint"]["run"])
    moves = min((r.get("moves") or 0 for r in wins), default=0)
    orbits = min((r.get("orbits") or 0 for r in wins), default=0)
    score = 100 * (0.45 * (1 - share) + 0.25 * min(median / 60, 1)
                   + 0.15 * min(moves / 10, 1) + 0.15 * min(orbits / 6, 1))
    return {"score": round(score, 1), "winShare": share, "medianSeconds": median, "moves": moves, "orbits": orbits}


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


def kind_of(scene_path):
    """demolition, drop, escape or drag, from the level base the scene builds on."""
    scene = load(scene_path)
    text = json.dumps(scene)
    if "DraggerTouchController" in text:
        return "drag"
    for obj in scene["objects"]:
        prefab = obj.get("prefab", "")
        if prefab.endswith("drop-level-base.json"):
            return "drop"
        if prefab.endswith("escape-level-base.json"):
            return "escape"
    return "demolition"


def content_hash(scene):
    """A hash of the level's own files: its scene and the prefabs under prefabs/generated it names,
    so that tools/levelgen/order.py can tell verdicts that no longer fit the files."""
    digest = hashlib.sha256()
    paths = [scene] + sorted(set(re.findall(r'"(prefabs/generated/[^"]+\.json)"', open(os.path.join(CONTENT, scene)).read())))
    for path in paths:
        digest.update(path.encode() + b"\0")
        with open(os.path.join(CONTENT, path), "rb") as source:
            digest.update(source.read())
    return digest.hexdigest()[:16]


def verdict_file(scene):
    return os.path.join(VERDICTS, os.path.splitext(os.path.basename(scene))[0] + ".json")


def prove(name, seeds, only=None):
    scene = scene_of(name)
    if not os.path.isfile(os.path.join(CONTENT, scene)):
        raise SystemExit("prove: %s: no such scene (content/%s); write it with tools/levelgen/generate.py"
                         % (name, scene))
    started = time.monotonic()
    kind = kind_of(scene)
    verdicts = {}
    if only and os.path.exists(verdict_file(scene)):
        with open(verdict_file(scene)) as source:
            try:
                verdicts = json.load(source).get("verdicts", {})
            except ValueError as error:
                raise SystemExit("prove: %s: unreadable (%s); prove it without --only-verdicts"
                                 % (verdict_file(scene), error))
    wanted = set(only or VERDICT_NAMES)
    # The measures notTrivial and the difficulty read.
    if "notTrivial" in wanted:
        wanted |= {"autoplay", "humanLike"} - set(verdicts)
    missing = {"autoplay", "hint", "humanLike"} - set(verdicts) - wanted
    if missing:
        wanted |= missing
    with LevelAlone(scene) as content:
        jobs = {
            "check": lambda: verdict_check("content/" + scene),
            "still": lambda: verdict_still(scene),
            "autoplay": lambda: verdict_autoplay(content, seeds),
            "hint": lambda: verdict_hint(content),
            "humanLike": lambda: verdict_human(content),
            "reach": lambda: verdict_reach(scene),
        }
        chosen = [name_ for name_ in VERDICT_NAMES if name_ in wanted and name_ in jobs]
        for name_, result in zip(chosen, pooled(lambda n: measured(jobs[n]), chosen)):
            verdicts[name_] = result
    if "notTrivial" in wanted or "notTrivial" not in verdicts:
        verdicts["notTrivial"] = verdict_not_trivial(kind, verdicts)
    verdicts = {name_: verdicts[name_] for name_ in VERDICT_NAMES if name_ in verdicts}
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True,
                            cwd=ROOT).stdout.strip()
    result = {"scene": scene, "kind": kind, "provedAt": commit, "contentHash": content_hash(scene),
              "passed": all(v["pass"] is True for v in verdicts.values()),
              "difficulty": difficulty_of(verdicts), "verdicts": verdicts}
    os.makedirs(VERDICTS, exist_ok=True)
    with open(verdict_file(scene), "w") as out:
        out.write(json.dumps(result, indent=1) + "\n")
    return os.path.splitext(os.path.basename(scene))[0], result, time.monotonic() - started


def measured(job):
    """A verdict, or a failed one that says why when the game could not be run to measure it."""
    try:
        return job()
    except (RuntimeError, subprocess.TimeoutExpired, KeyError, ValueError) as error:
        return {"pass": False, "error": str(error)[-600:]}


def all_candidates():
    listed = subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--list"], capture_output=True,
                            text=True, check=True).stdout
    return [json.loads(line)["id"] for line in listed.splitlines() if line.strip()]


def main():
    global _gate
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("levels", nargs="*", help="candidate ids (content/scenes/generated/ID.json) or scene paths")
    parser.add_argument("--all", action="store_true", help="every candidate that generate.py --list lists")
    parser.add_argument("--seeds", type=int, default=3, help="best-style autoplay seeds per level")
    parser.add_argument("--jobs", type=int, default=6, help="game processes at once")
    parser.add_argument("--only-verdicts", nargs="+", choices=VERDICT_NAMES,
                        help="measure only these again, keeping the others from the level's verdict file")
    args = parser.parse_args()
    if not os.path.exists(GAME):
        print("prove: %s is missing: build the release preset first" % GAME, file=sys.stderr)
        return 1
    levels = args.levels + (all_candidates() if args.all else [])
    if not levels:
        parser.error("name the levels to prove, or --all")
    _gate = threading.BoundedSemaphore(max(1, args.jobs))
    seeds = list(range(1, args.seeds + 1))
    failed = False
    started = time.monotonic()
    # Levels at once: enough to keep the gate full while one level waits on its slowest run.
    with concurrent.futures.ThreadPoolExecutor(max(1, args.jobs)) as pool:
        for ident, result, seconds in pool.map(lambda n: prove(n, seeds, args.only_verdicts), levels):
            summary = ", ".join("%s %s" % (k, "ok" if v["pass"] else "FAIL") for k, v in result["verdicts"].items())
            print("%s: %s in %.1f s (difficulty %.1f): %s" % (ident, "passed" if result["passed"] else "FAILED",
                                                             seconds, result["difficulty"]["score"], summary))
            failed = failed or not result["passed"]
    wall = time.monotonic() - started
    print("prove: %d levels in %.1f s (%.1f s a level, %d jobs)" % (len(levels), wall, wall / len(levels), args.jobs))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
