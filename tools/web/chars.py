#!/usr/bin/env python3
"""Prints every character Sprout can show: printable ASCII, and every other character in the
content sources, the baked text files and the program's source strings. The page's font subsets
carry exactly these."""
import pathlib
import sys

roots = [pathlib.Path(p) for p in sys.argv[1:]]
chars = {chr(c) for c in range(0x20, 0x7F)}
# Punctuation the layout may add between words (ellipsis, full-width forms, quotes).
chars.update("…·—–“”‘’、。，！？：；（）《》【】～·×÷")
suffixes = {".csv", ".tsv", ".txt", ".cpp", ".h", ".hpp"}
for root in roots:
    files = [root] if root.is_file() else root.rglob("*")
    for f in files:
        if f.is_file() and f.suffix in suffixes and "node_modules" not in f.parts:
            try:
                text = f.read_text(encoding="utf-8")
            except (UnicodeDecodeError, OSError):
                continue
            chars.update(ch for ch in text if ord(ch) >= 0x80 and ch.isprintable())
sys.stdout.write("".join(sorted(chars)))
