#!/usr/bin/env python3
"""Makes the browser build's copy of the shipped resources, with the fonts cut down to the characters
the game can draw: every character in the game's sources and shipped levels, printable ASCII and
Latin-1 (what a level designer may type into the editor). usage: subset_fonts.py SOURCE_ROOT OUT_DIR"""
import pathlib
import shutil
import subprocess
import sys

root = pathlib.Path(sys.argv[1]).resolve()
out = pathlib.Path(sys.argv[2]).resolve()
resources = root / "resources"

chars = set(chr(c) for c in range(0x20, 0x7F)) | set(chr(c) for c in range(0xA0, 0x100))
for folder in ("engine", "game", "scenes", "resources/Levels"):
    for path in (root / folder).rglob("*"):
        if path.suffix in (".cpp", ".h", ".txt") and path.is_file():
            chars |= set(path.read_text(encoding="utf-8", errors="ignore"))
chars = sorted(c for c in chars if c.isprintable() or c == " ")

if out.exists():
    shutil.rmtree(out)
shutil.copytree(resources, out, ignore=shutil.ignore_patterns("fonts"))
(out / "fonts").mkdir()
text_file = out.parent / (out.name + "-glyphs.txt")
text_file.write_text("".join(chars), encoding="utf-8")
for font in sorted((resources / "fonts").glob("*.ttf")):
    # The kerning table stays (SDL_ttf kerns). The hinting programs go: the game draws with light
    # hinting, which FreeType does with its auto-hinter for TrueType fonts, from the outlines alone (the
    # browser build's FreeType has no bytecode interpreter at all).
    subprocess.run([sys.executable, "-m", "fontTools.subset", str(font), f"--text-file={text_file}",
                    f"--output-file={out / 'fonts' / font.name}", "--layout-features=kern", "--no-hinting",
                    "--name-IDs=*", "--notdef-outline", "--recalc-bounds", "--drop-tables+=FFTM"],
                   check=True)
    print(f"fonts: {font.name} {font.stat().st_size} -> {(out / 'fonts' / font.name).stat().st_size} bytes"
          f" ({len(chars)} characters)")
