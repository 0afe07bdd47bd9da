#!/usr/bin/env python3
"""Orders the proven levels into the build by their measured difficulty and writes content/build.json.

    python3 tools/levelgen/order.py             # write content/build.json and the random draw, print the table
    python3 tools/levelgen/order.py --dry-run   # print the table only
    python3 tools/levelgen/order.py --check     # exit 1 unless content/build.json is what it would write

The build is scenes/first.json, the opening levels scenes/level-1.json to level-9.json as they
are, then every candidate of tools/levelgen/generate.py --list whose verdict file
(tools/levelgen/verdicts/ID.json, written by tools/levelgen/prove.py) passed every verdict and
still fits its files (its contentHash). A candidate without verdicts, with a failed or stale one,
is left out and named. The order of the generated levels, one build index after another, from 10:

  new     within the first FIRST_LEVELS levels something new (a family not met before, or a
          kind) comes at least every NEW_EVERY levels: when the gap since the last new thing
          reaches it, the easiest family introduction left goes next.
  rest    every REST_EVERY-th generated level (build index 10 + REST_EVERY - 1, ...) is a rest:
          the easiest of the REST_SHARE easiest levels kept aside for this, among the families
          already met.
  rise    otherwise the easiest level left goes next, so difficulty rises; a family is always
          met through its introduction (the candidate --list marks "introduces", or the family's
          first proven candidate when that one did not pass) before its other levels.

Ties in difficulty go by id, so the same verdicts always give the same build. It then sets the
SceneController's randomLevelsRange in content/scenes/first.json (the levels drawn at random
once the build's last level is passed) to the generated levels, 10 to the last; with none
generated it stays at the opening's 2 to 9.
"""

import argparse
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import prove  # noqa: E402

ROOT = prove.ROOT
BUILD = os.path.join(ROOT, "content", "build.json")
FIRST = os.path.join(ROOT, "content", "scenes", "first.json")
OPENING = ["scenes/level-%d.json" % n for n in range(1, 10)]
FIRST_GENERATED = 1 + len(OPENING)  # build index of the first generated level
REST_EVERY = 5  # every fifth generated level is a rest
REST_SHARE = 0.25  # share of the generated levels, the easiest, kept aside for the rests
FIRST_LEVELS = 20  # levels in which something new comes at least every NEW_EVERY levels
NEW_EVERY = 5


def listed_candidates():
    done = subprocess.run([sys.executable, os.path.join(HERE, "generate.py"), "--list"], capture_output=True,
                          text=True)
    if done.returncode != 0:
        raise SystemExit("order: generate.py --list failed: %s" % done.stderr.strip())
    return [json.loads(line) for line in done.stdout.splitlines() if line.strip()]


def read_verdicts(scene):
    path = prove.verdict_file(scene)
    if not os.path.exists(path):
        return None, "no verdicts (prove it: tools/levelgen/prove.py)"
    try:
        with open(path) as source:
            verdicts = json.load(source)
    except ValueError as error:
        return None, "%s: unreadable: %s" % (os.path.relpath(path, ROOT), error)
    return verdicts, None


def why_not(candidate, verdicts):
    """Why a candidate with these verdicts does not ship, or None when it does."""
    failed = [name for name in prove.VERDICT_NAMES if (verdicts["verdicts"].get(name) or {}).get("pass") is not True]
    if failed:
        return "failed " + ", ".join(failed)
    if not os.path.isfile(os.path.join(prove.CONTENT, candidate["scene"])):
        return "its scene content/%s is missing" % candidate["scene"]
    if verdicts.get("contentHash") != prove.content_hash(candidate["scene"]):
        return "its files changed since it was proven (prove it again)"
    return None


def opening_rows():
    rows = []
    for scene in OPENING:
        verdicts, _ = read_verdicts(scene)
        rows.append(dict(id=os.path.splitext(os.path.basename(scene))[0], scene=scene, kind=prove.kind_of(scene),
                         family="opening", role="opening", difficulty=(verdicts or {}).get("difficulty")))
    return rows


def order(levels, met_kinds):
    """The generated levels (dicts with id, kind, family, introduces, difficulty) in build order."""
    def key(level):
        return (level["difficulty"]["score"], level["id"])

    # The introducer of each family: the marked one, else the family's first proven one.
    families = {}
    for level in levels:
        families.setdefault((level["kind"], level["family"]), []).append(level)
    for members in families.values():
        if not any(m["introduces"] for m in members):
            members[0]["introduces"] = True
        first = next(m for m in members if m["introduces"])
        for m in members:
            m["introduces"] = m is first
    others = sorted((l for l in levels if not l["introduces"]), key=key)
    rests = others[:int(len(levels) * REST_SHARE)]
    main = sorted((l for l in levels if l not in rests), key=key)
    met, kinds = set(), set(met_kinds)
    last_new = max(i for i, _ in enumerate(OPENING, 1))  # the opening's last level brought its kind
    built = []
    while main or rests:
        index = FIRST_GENERATED + len(built)
        fresh = [l for l in main if l["introduces"]]
        choice, role = None, None
        if index <= FIRST_LEVELS and index - last_new >= NEW_EVERY and fresh:
            choice, role = fresh[0], "new"
        elif (index - FIRST_GENERATED) % REST_EVERY == REST_EVERY - 1:
            ready = [l for l in rests if (l["kind"], l["family"]) in met]
            if ready:
                choice, role = ready[0], "rest"
        if choice is None:
            pool = main or rests
            choice = pool[0]
            if not choice["introduces"] and (choice["kind"], choice["family"]) not in met:
                choice = next(l for l in main if l["introduces"] and (l["kind"], l["family"]) ==
                              (choice["kind"], choice["family"]))
            role = "rest" if choice in rests else "rise"
        (rests if choice in rests else main).remove(choice)
        if choice["introduces"]:
            role = "new kind" if choice["kind"] not in kinds else "new family"
            last_new = index
        met.add((choice["kind"], choice["family"]))
        kinds.add(choice["kind"])
        built.append(dict(choice, role=role))
    return built


def build_text(scenes):
    """build.json as the repository keeps it: a few scenes a line."""
    lines, line = [], []
    for scene in scenes:
        line.append(json.dumps(scene))
        if len(", ".join(line)) > 90:
            lines.append(", ".join(line[:-1]))
            line = line[-1:]
    lines.append(", ".join(line))
    return '{\n  "scenes": [' + ",\n             ".join(lines) + "]\n}\n"


RANGE = re.compile(r'("randomLevelsRange":\s*\{"x":\s*)(\d+)(,\s*"y":\s*)(\d+)(\})')


def first_text(text, low, high):
    if len(RANGE.findall(text)) != 1:
        raise SystemExit("order: content/scenes/first.json: SceneController: expected one randomLevelsRange "
                         "written as {\"x\": N, \"y\": M}")
    return RANGE.sub(lambda m: "%s%d%s%d%s" % (m.group(1), low, m.group(3), high, m.group(5)), text)


def table(rows):
    print("%5s  %-34s %-11s %-10s %-11s %6s %5s %6s %5s %6s" % (
        "level", "scene", "kind", "family", "role", "diff", "win", "median", "moves", "orbits"))
    for index, row in enumerate(rows, 1):
        d = row.get("difficulty") or {}
        print("%5d  %-34s %-11s %-10s %-11s %6s %5s %6s %5s %6s" % (
            index, os.path.basename(row["scene"]), row["kind"], row["family"], row["role"], d.get("score", "-"),
            d.get("winShare", "-"), d.get("medianSeconds", "-"), d.get("moves", "-"), d.get("orbits", "-")))


def plan():
    """(ordered rows, left-out lines)."""
    kept, left_out = [], []
    for candidate in listed_candidates():
        verdicts, problem = read_verdicts(candidate["scene"])
        problem = problem or why_not(candidate, verdicts)
        if problem:
            left_out.append("%s: %s" % (candidate["id"], problem))
            continue
        kept.append(dict(candidate, difficulty=verdicts["difficulty"]))
    opening = opening_rows()
    return opening + order(kept, {row["kind"] for row in opening}), left_out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--dry-run", action="store_true", help="print the order, write nothing")
    parser.add_argument("--check", action="store_true", help="exit 1 unless the build is what it would write")
    args = parser.parse_args()
    rows, left_out = plan()
    scenes = ["scenes/first.json"] + [row["scene"] for row in rows]
    generated = len(rows) - len(OPENING)
    low, high = (FIRST_GENERATED, len(rows)) if generated else (2, len(OPENING))
    with open(FIRST) as source:
        first_before = source.read()
    first_after = first_text(first_before, low, high)
    build = build_text(scenes)
    if args.check:
        with open(BUILD) as source:
            same = source.read() == build and first_before == first_after
        print("order: content/build.json and the random draw are %s" % ("up to date" if same else "NOT what "
              "tools/levelgen/order.py writes"))
        return 0 if same else 1
    table(rows)
    for line in left_out:
        print("left out: " + line)
    kinds = {}
    for row in rows:
        kinds[row["kind"]] = kinds.get(row["kind"], 0) + 1
    print("order: %d levels (%s), %d generated, %d left out; random draw after the last: %d to %d" % (
        len(rows), ", ".join("%d %s" % (n, k) for k, n in sorted(kinds.items())), generated, len(left_out),
        low, high))
    if not args.dry_run:
        with open(BUILD, "w") as out:
            out.write(build)
        if first_after != first_before:
            with open(FIRST, "w") as out:
                out.write(first_after)
    return 0


if __name__ == "__main__":
    sys.exit(main())
