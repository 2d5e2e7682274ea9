#!/usr/bin/env python3
"""Writes the packaged levels resources/Levels/<n>.txt from the drawings below.

Each drawing is 7 rows of 8 cells, row 1 (top of the board) first, column A first:
  .  empty        w  WireBlock (1 hit)   c  ChocoBlock (2 hits)
  s  SolidBlock (3 hits)                 u  UndesBlock (4 hits)
  1 2 3  star blocks 1 to 3 (each at most once per level)
The output is the game's own level text, byte for byte: "Level n", "Life n", then A_1 ... H_7,
every line ended by "\r\n". Run levelcheck over the result to confirm.

Usage: make_levels.py [OUTPUT_DIR]   (default: resources/Levels beside this tools/ folder)
"""
import os
import sys

CODES = {".": 0, "w": 1, "c": 2, "s": 3, "u": 4, "1": 5, "2": 6, "3": 7}

# (lives, drawing). The order is the order of play: small Wire shapes first, then ChocoBlock from
# level 6, SolidBlock from level 11, UndesBlock from level 18, and fortresses to finish.
LEVELS = [
    # 1: a first bar, the star just above it
    (5, ["........",
         "........",
         "...1....",
         "..wwww..",
         "..wwww..",
         "........",
         "........"]),
    # 2: pyramid, star on the apex
    (5, ["...1....",
         "...ww...",
         "..wwww..",
         ".wwwwww.",
         "wwwwwwww",
         "........",
         "........"]),
    # 3: walls with gaps, stars in the top corners
    (5, ["1......2",
         "........",
         "ww.ww.ww",
         "........",
         ".ww..ww.",
         "........",
         "........"]),
    # 4: diamond with a star at its heart
    (5, ["...ww...",
         "..wwww..",
         ".ww1www.",
         "wwwwwwww",
         ".wwwwww.",
         "..wwww..",
         "...ww..."]),
    # 5: checkerboard, one star inside, one in the bottom corner
    (5, ["w.w.w.w.",
         ".w.w.w.w",
         "w.w1w.w.",
         ".w.w.w.w",
         "w.w.w.w.",
         ".......2",
         "........"]),
    # 6: first ChocoBlocks, a lid over the star
    (5, ["...1....",
         ".cccccc.",
         ".wwwwww.",
         ".wwwwww.",
         "........",
         "........",
         "........"]),
    # 7: chevron, stars at the point and in a corner pocket
    (5, ["c......c",
         "wc....cw",
         ".wc..cw.",
         "..wc1w..",
         "...cc...",
         "........",
         "2......."]),
    # 8: heart
    (5, [".cc..cc.",
         "cwwccwwc",
         "cwww1wwc",
         ".cwwwwc.",
         "..cwwc..",
         "...cc...",
         "2......."]),
    # 9: checkerboard of the two kinds
    (4, ["1wcwcwc2",
         "wcwcwcwc",
         "cwcwcwcw",
         "wcwcwcwc",
         "........",
         "........",
         "........"]),
    # 10: the letter T, stars tucked under its arms
    (4, ["cccccccc",
         "1ccwwcc2",
         "...ww...",
         "...ww...",
         "...ww...",
         "...cc...",
         "........"]),
    # 11: first SolidBlocks guard the top row
    (5, ["w1wwww2w",
         "ss.ss.ss",
         "wwwwwwww",
         "cccccccc",
         "........",
         "........",
         "........"]),
    # 12: columns, stars at the top of the middle ones
    (5, ["w.w12w.w",
         "w.wssw.w",
         "c.cwwc.c",
         "c.cwwc.c",
         "w.wccw.w",
         "........",
         "........"]),
    # 13: hourglass
    (4, ["ssssssss",
         ".cccccc.",
         "..w1ww..",
         "...ww...",
         "..wwww..",
         ".cccccc.",
         "2ssssss3"]),
    # 14: the letter H
    (4, ["s2....ss",
         "ss....ss",
         "cc....cc",
         "cwwwwwwc",
         "cc....cc",
         "ss....ss",
         "ss....s1"]),
    # 15: stairs up to the right, a star at each landing
    (4, ["......w3",
         ".....wss",
         "....wcc.",
         "...w2c..",
         "..wcc...",
         ".wss....",
         "1cc....."]),
    # 16: cross, stars in its arms
    (4, ["...ss...",
         "...cc...",
         "sc1ww2cs",
         "swwwwwws",
         "...cc...",
         "...cc...",
         "...ss..."]),
    # 17: two towers with a bridge
    (4, ["1s....s2",
         "cs....sc",
         "cswwwwsc",
         "cs.3..sc",
         "cs....sc",
         "ww....ww",
         "........"]),
    # 18: first UndesBlocks, a vault in the middle
    (5, ["wwwwwwww",
         "wcuuuucw",
         "wcu12ucw",
         "wcuwwucw",
         "wccccccw",
         "........",
         "........"]),
    # 19: zigzag
    (4, ["ss......",
         "ccss....",
         "..ccss..",
         "....ccss",
         "......cc",
         "uw1....2",
         "........"]),
    # 20: the letter A
    (4, ["...uu...",
         "..s12s..",
         ".ss..ss.",
         ".cccccc.",
         ".ww..ww.",
         ".ww..ww.",
         ".uu..uu."]),
    # 21: shield wall over a star row
    (4, ["1..2...3",
         "uuuuuuuu",
         "........",
         "cwcwcwcw",
         "wcwcwcwc",
         "........",
         "........"]),
    # 22: target rings around a star
    (4, ["cccccccc",
         "cwwwwwwc",
         "cwcuucwc",
         "cwu1wuwc",
         "cwcuucwc",
         "cwwwwwwc",
         "ccccc2cc"]),
    # 23: space invader
    (4, ["..w..w..",
         "...ww...",
         "..ussu..",
         ".ss1ss2.",
         "cccccccc",
         "c.c..c.c",
         "...cc..."]),
    # 24: pillars of UndesBlocks, stars between them
    (4, ["u.u1u.u2",
         "u.uwu.uw",
         "u.usu.us",
         "uwuwuwuw",
         "cccccccc",
         "........",
         "........"]),
    # 25: fortress with battlements
    (4, ["s.s.s.s.",
         "ssssssss",
         "suuuuuus",
         "su1ww2us",
         "suuuuuus",
         "cccccccc",
         "ww....ww"]),
    # 26: skull
    (3, ["3uuuuuu.",
         "uusuusuu",
         "u1ssss2u",
         "uuuwwuuu",
         ".uccccu.",
         ".c.cc.c.",
         "........"]),
    # 27: the keep, three stars deep inside
    (3, ["ssssssss",
         "su1uu3us",
         "suuuuuus",
         "sccc2ccs",
         "swwwwwws",
         "s......s",
         "uu....uu"]),
    # 28: crossfire diagonals
    (3, ["u2....3u",
         ".us..su.",
         "..uccu..",
         "..uc1u..",
         ".us..su.",
         "u......u",
         "........"]),
    # 29: the great wall
    (3, ["1uu3uuu2",
         "ssssssss",
         "uuuuuuuu",
         "cccccccc",
         "ssssssss",
         "wwwwwwww",
         "........"]),
    # 30: the citadel
    (3, ["3uuuuuu2",
         "uussssuu",
         "usc1ccsu",
         "uscwwcsu",
         "ussssssu",
         "uuuuuuuu",
         "c.c..c.c"]),
]

KEYS = [f"{c}_{r}" for r in range(1, 8) for c in "ABCDEFGH"]


def level_text(number, lives, rows):
    if len(rows) != 7 or any(len(r) != 8 for r in rows):
        raise ValueError(f"level {number}: the drawing must be 7 rows of 8 cells")
    cells = [CODES[ch] for row in rows for ch in row]
    stars = [c for c in cells if c >= 5]
    if not 1 <= len(stars) <= 3 or len(set(stars)) != len(stars):
        raise ValueError(f"level {number}: one to three stars, each at most once")
    for kind, first in (("c", 6), ("s", 11), ("u", 18)):
        if number < first and any(kind in row for row in rows):
            raise ValueError(f"level {number}: '{kind}' blocks come from level {first} on")
    if not 3 <= lives <= 5:
        raise ValueError(f"level {number}: 3 to 5 lives")
    lines = [f"Level {number}", f"Life {lives}"] + [f"{k} {c}" for k, c in zip(KEYS, cells)]
    return "".join(line + "\r\n" for line in lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "Levels")
    for number, (lives, rows) in enumerate(LEVELS, start=1):
        with open(os.path.join(out, f"{number}.txt"), "w", encoding="utf-8", newline="") as f:
            f.write(level_text(number, lives, rows))
    print(f"wrote {len(LEVELS)} levels to {os.path.normpath(out)}")


if __name__ == "__main__":
    main()
