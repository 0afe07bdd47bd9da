#!/usr/bin/env python3
"""Writes the generated levels from families of designs, each drawn from a seed.

    python3 tools/levelgen/generate.py                    # write every candidate
    python3 tools/levelgen/generate.py --only drop-gate-111   # write only these
    python3 tools/levelgen/generate.py --kind drop        # write one kind's candidates
    python3 tools/levelgen/generate.py --check            # only check the joins, write nothing
    python3 tools/levelgen/generate.py --list             # one JSON line per candidate

Each kind has a module in tools/levelgen/families (demolition, drop, escape, drag). A family is a
function (ident, rng, **params) that returns a level of its kind, written as plainly as the
hand-made designs (tools/levelgen/designs.py, tools/droplevels, tools/escapelevels), whose helpers
it reuses: the same parts, connectors, join checks and scene writers, and so the same shared level
base. A module lists its CANDIDATES (id, family, seed, parameters) and knows how to write() one
and which problems() its joins have; the same entry always writes the same files, under
content/scenes/generated and content/prefabs/generated. An id reads KIND-FAMILY-SEED
("drop-gate-111"). The first candidate of each family is the one that introduces it: an easy
level with its own instruction text, placed before the family's others. A candidate ships only once
tools/levelgen/prove.py has proven it (its verdicts are kept in tools/levelgen/verdicts) and
tools/levelgen/order.py has put it into content/build.json.
"""

import argparse
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from families import demolition, drag, drop, escape  # noqa: E402

KINDS = {"demolition": demolition, "drop": drop, "escape": escape, "drag": drag}


def candidates(kinds=None, only=None):
    """(kind, id, module, entry) of every candidate of `kinds` (default all), or of the ids `only`."""
    found = []
    for kind, module in KINDS.items():
        if kinds and kind not in kinds:
            continue
        for entry in module.CANDIDATES:
            if not only or entry[0] in only:
                found.append((kind, entry[0], module, entry))
    return found


def build(module, entry):
    ident, family, seed, params = entry
    return module.FAMILIES[family](ident, random.Random(seed), **params)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="check the joins and write nothing")
    parser.add_argument("--list", action="store_true", help="print each candidate's kind, id and scene")
    parser.add_argument("--only", nargs="*", help="candidate ids to write (default: all)")
    parser.add_argument("--kind", nargs="*", choices=sorted(KINDS), help="kinds to write (default: all)")
    args = parser.parse_args()
    chosen = candidates(args.kind, args.only)
    if args.only:
        missing = sorted(set(args.only) - {ident for _, ident, _, _ in chosen})
        if missing:
            print("generate: no candidate called %s" % ", ".join(missing), file=sys.stderr)
            return 1
    seen = set()
    for _, ident, _, _ in candidates():
        if ident in seen:
            print("generate: two candidates are called %s" % ident, file=sys.stderr)
            return 1
        seen.add(ident)
    if args.list:
        from families.common import scene_file
        introduced = set()
        for kind, ident, _, (_, family, seed, _) in chosen:
            print(json.dumps({"id": ident, "kind": kind, "family": family, "seed": seed,
                              "scene": scene_file(ident).replace("content/", "", 1),
                              "introduces": (kind, family) not in introduced}))
            introduced.add((kind, family))
        return 0
    problems, levels = [], []
    for _, _, module, entry in chosen:
        level = build(module, entry)
        levels.append((module, level))
        problems += module.problems(level)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    if not args.check:
        for module, level in levels:
            module.write(level)
    return 0


if __name__ == "__main__":
    sys.exit(main())
