#!/usr/bin/python3
"""Cuts the faces the static studio offers into the pieces it fetches.

    font_split.py --fonts DIR --docs DIR --out DIR

Each face is read from Debian's font packages (under --fonts, their
copyrights under --docs) and cut by Unicode range into pieces that keep the
face's own glyph numbers and all of its layout tables, so that a piece shapes
its characters exactly as the whole face does and the page fetches only the
pieces a text needs. Every piece also holds the characters that any script's
text carries (spaces, digits, punctuation), so that a line of one script
needs one piece. DIR gets the pieces, the copyrights and fonts.json: the
faces, each with the files fontconfig falls back on for characters it lacks
(in fontconfig's own order, as the server's Pango takes them), and each
file's pieces with the characters they hold.
"""

import argparse
import json
import os
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# Held by every piece: Basic Latin and Latin-1's punctuation, general
# punctuation, currency signs, CJK punctuation, variation selectors.
COMMON = [(0x0000, 0x00BF), (0x2000, 0x206F), (0x20A0, 0x20CF), (0x3000, 0x303F), (0xFE00, 0xFE0F)]

# Latin, Greek and Cyrillic in one piece: the faces are mostly set in them.
ALPHABETS = [("alphabets", [(0x0000, 0x058F), (0x1D00, 0x1FFF), (0x2070, 0x209F), (0x2100, 0x218F),
                            (0x2C60, 0x2C7F), (0xA640, 0xA69F), (0xA720, 0xA7FF), (0xFB00, 0xFB06)])]
HAN = [("kana", [(0x2E80, 0x33FF), (0xFF00, 0xFFEF)]), ("han1", [(0x4E00, 0x6FFF)]),
       ("han2", [(0x7000, 0x9FFF)]), ("hangul", [(0x1100, 0x11FF), (0x3130, 0x318F), (0xAC00, 0xD7AF)])]

# family, style, the file under --fonts, its face index, the pieces before
# the rest of the face, the package whose copyright covers it. The first is
# the face of last resort.
FACES = [
    ("Sans", "Regular", "dejavu/DejaVuSans.ttf", 0, ALPHABETS, "fonts-dejavu-core"),
    ("Sans", "Bold", "dejavu/DejaVuSans-Bold.ttf", 0, ALPHABETS, "fonts-dejavu-core"),
    ("Sans", "Italic", "dejavu/DejaVuSans-Oblique.ttf", 0, ALPHABETS, "fonts-dejavu-extra"),
    ("Sans", "Bold Italic", "dejavu/DejaVuSans-BoldOblique.ttf", 0, ALPHABETS, "fonts-dejavu-extra"),
    ("Serif", "Regular", "dejavu/DejaVuSerif.ttf", 0, ALPHABETS, "fonts-dejavu-core"),
    ("Serif", "Bold", "dejavu/DejaVuSerif-Bold.ttf", 0, ALPHABETS, "fonts-dejavu-core"),
    ("Serif", "Italic", "dejavu/DejaVuSerif-Italic.ttf", 0, ALPHABETS, "fonts-dejavu-extra"),
    ("Serif", "Bold Italic", "dejavu/DejaVuSerif-BoldItalic.ttf", 0, ALPHABETS, "fonts-dejavu-extra"),
    ("WenQuanYi Micro Hei", "Regular", "wqy/wqy-microhei.ttc", 0, HAN, "fonts-wqy-microhei"),
    ("Lohit Devanagari", "Regular", "lohit-devanagari/Lohit-Devanagari.ttf", 0, [], "fonts-lohit-deva"),
]

FONTCONFIG_STYLE = {"Regular": "", "Bold": ":bold", "Italic": ":italic", "Bold Italic": ":bold:italic"}


def ranges(codes):
    """Sorted code points as [first, last] runs."""
    out = []
    for code in sorted(codes):
        if out and out[-1][1] + 1 == code:
            out[-1][1] = code
        else:
            out.append([code, code])
    return out


def within(code, spans):
    return any(first <= code <= last for first, last in spans)


def cut(path, index, plan, stem, out_dir):
    """The face's pieces as [{file, ranges}], written to out_dir."""
    font = TTFont(path, fontNumber=index, lazy=False)
    codes = set(font.getBestCmap())
    pieces, taken = [], set()
    for name, spans in plan + [("rest", None)]:
        own = {c for c in codes - taken if spans is None or within(c, spans)}
        if not own:
            continue
        taken |= own
        held = own | {c for c in codes if within(c, COMMON)}
        options = subset.Options()
        options.retain_gids = True
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.glyph_names = False
        options.hinting = False
        options.font_number = index
        options.drop_tables += ["vhea", "vmtx", "FFTM"]
        subsetter = subset.Subsetter(options)
        piece = TTFont(path, fontNumber=index)
        subsetter.populate(unicodes=held)
        subsetter.subset(piece)
        file = f"{stem}-{name}.ttf" if len(plan) else f"{stem}.ttf"
        piece.save(os.path.join(out_dir, file))
        pieces.append({"file": f"fonts/{file}", "ranges": ranges(held)})
    return pieces, ranges(codes)


def fallbacks(family, style, shipped):
    """The shipped files in the order fontconfig sorts them for the face."""
    listed = subprocess.run(["fc-match", "-s", "--format", "%{file}\n", family + FONTCONFIG_STYLE[style]],
                            check=True, capture_output=True, text=True).stdout.split("\n")
    order = []
    for file in listed:
        real = os.path.realpath(file) if file else ""
        if real in shipped and shipped[real] not in order:
            order.append(shipped[real])
    return order


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--fonts", required=True, help="where Debian's font packages put their files")
    parser.add_argument("--docs", required=True, help="where Debian's packages put their copyrights")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    shipped, files, faces, copyrights = {}, {}, [], set()
    for family, style, relative, index, plan, package in FACES:
        path = os.path.join(args.fonts, relative)
        if not os.path.exists(path):
            sys.exit(f"font_split.py: {path} is missing: the static studio ships the fonts of {package} "
                     "(scripts/setup.sh installs it)")
        stem = os.path.splitext(os.path.basename(relative))[0]
        shipped[os.path.realpath(path)] = stem
        pieces, coverage = cut(path, index, plan, stem, args.out)
        files[stem] = {"coverage": coverage, "pieces": pieces}
        copyrights.add(package)
    for family, style, relative, index, plan, package in FACES:
        stem = os.path.splitext(os.path.basename(relative))[0]
        order = fallbacks(family, style, shipped)
        if not order or order[0] != stem:
            sys.exit(f"font_split.py: fontconfig does not pick {relative} for '{family} {style}' first, "
                     f"so the server would set it in another face ({order})")
        faces.append({"family": family, "style": style, "file": stem, "fallbacks": order})
    for package in sorted(copyrights):
        with open(os.path.join(args.docs, package, "copyright"), "rb") as source, \
                open(os.path.join(args.out, f"{package}.copyright"), "wb") as target:
            target.write(source.read())
    with open(os.path.join(args.out, "fonts.json"), "w") as out:
        json.dump({"faces": faces, "files": files}, out, separators=(",", ":"))
        out.write("\n")


if __name__ == "__main__":
    main()
