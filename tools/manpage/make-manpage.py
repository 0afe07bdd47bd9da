#!/usr/bin/env python3
"""Writes a manual page from a program's own --help and --version (gzipped when OUTPUT ends in .gz).

  make-manpage.py --program build/release/boltfall --section 6 --output build/release/boltfall.6

--version prints "NAME VERSION" on its first line; --help prints "usage: NAME [options]", a blank
line, then one option a line: two spaces, the option and its values, at least two spaces, the text.
"""

import argparse
import datetime
import gzip
import os
import re
import subprocess
import sys

DESCRIPTION = (
    "Boltfall is a single-player 3D physics puzzle game. Unscrew the bolts that hold a structure "
    "together to take it apart, drop it or clear a path, level by level. Drag on a bolt to unscrew "
    "it, drag elsewhere to turn the view. Esc goes back (closes the open panel, else pauses); F11 or "
    "Alt+Enter toggles full screen."
)
ENVIRONMENT = [
    ("BOLTFALL_CONTENT_DIR", "the content folder to play from, instead of the installed one "
     "(share/boltfall beside the program's bin folder)."),
    ("BOLTFALL_DATA_DIR", "where preferences and the save file live "
     "(default: $XDG_DATA_HOME/boltfall, else ~/.local/share/boltfall)."),
    ("BOLTFALL_FONT", "the font file the interface draws text with."),
]


def escape(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text.startswith((".", "'")) else text


def run(program, flag):
    try:
        result = subprocess.run([program, flag], capture_output=True, text=True, timeout=60,
                                env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
    except OSError as error:
        sys.exit(f"make-manpage: cannot run {program}: {error}")
    if result.returncode != 0:
        sys.exit(f"make-manpage: {program} {flag} exited with {result.returncode}: {result.stderr.strip()}")
    return result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--section", default="6")
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    version_line = run(args.program, "--version").splitlines()[0].split()
    if len(version_line) < 2:
        sys.exit(f"make-manpage: {args.program} --version printed no 'NAME VERSION' line")
    name, version = version_line[0], version_line[1]
    options = []
    for line in run(args.program, "--help").splitlines():
        match = re.match(r"^  (--?\S+(?: \S+)?)\s{2,}(.*)$", line) or re.match(r"^  (--?\S+(?: \S+)?) (.*)$", line)
        if match:
            options.append((match.group(1), match.group(2)))
    if not options:
        sys.exit(f"make-manpage: {args.program} --help listed no options")

    # A reproducible date: the source date when the build sets it, else today.
    stamp = os.environ.get("SOURCE_DATE_EPOCH")
    date = (datetime.datetime.fromtimestamp(int(stamp), datetime.timezone.utc) if stamp
            else datetime.datetime.now(datetime.timezone.utc)).strftime("%Y-%m-%d")
    lines = [
        f'.TH {name.upper()} {args.section} "{date}" "{escape(name)} {escape(version)}" "Games"',
        ".SH NAME",
        f"{escape(name)} \\- 3D physics puzzle game",
        ".SH SYNOPSIS",
        f".B {escape(name)}",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
        escape(DESCRIPTION),
        ".SH OPTIONS",
    ]
    for flag, text in options:
        word, _, values = flag.partition(" ")
        lines.append(".TP")
        lines.append(f"\\fB{escape(word)}\\fR" + (f" \\fI{escape(values)}\\fR" if values else ""))
        lines.append(escape(text))
    lines.append(".SH ENVIRONMENT")
    for variable, text in ENVIRONMENT:
        lines += [".TP", f"\\fB{variable}\\fR", escape(text)]
    text = ("\n".join(lines) + "\n").encode("utf-8")
    if args.output.endswith(".gz"):
        # Compressed as Debian installs manual pages; no name or time in the header, so the same
        # page gives the same bytes.
        with open(args.output, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0) as out:
            out.write(text)
    else:
        with open(args.output, "wb") as out:
            out.write(text)


if __name__ == "__main__":
    main()
