#!/usr/bin/python3
"""Turn the 13-pixel bitmap strike of Wine's MS Sans Serif into outline fonts.

Qt draws an embedded bitmap strike only at device pixel ratio 1, and a system
font of the same family name can win the match. An outline font in which each
ink pixel is a square of 100 units, at 1300 units per em, rasterises at 13
pixels to exactly the strike's pixels, and scales cleanly at higher ratios.

The bold face is made the way the classic window system emboldens a bitmap
face: every glyph's ink is widened by one pixel to the right and its advance
grows by one.

Usage: make_pixel_font.py SOURCE.ttf OUT_REGULAR.ttf OUT_BOLD.ttf FAMILY
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import ttProgram

PIXEL = 100
UNITS_PER_EM = 13 * PIXEL
ASCENT = 11 * PIXEL
DESCENT = 2 * PIXEL
STRIKE_PPEM = 13


def strike_bitmaps(source):
    """Yield (codepoint, glyph name, advance, bearing x, bearing y, rows)."""
    strike_index = next(i for i, s in enumerate(source["EBLC"].strikes)
                        if s.bitmapSizeTable.ppemY == STRIKE_PPEM)
    strike = source["EBDT"].strikeData[strike_index]
    for code, name in sorted(source.getBestCmap().items()):
        if name not in strike:
            continue
        glyph = strike[name]
        # The few glyphs kept in other formats are control characters
        # (DEL and the C1 range) that no text of ours draws.
        if glyph.getFormat() != 2:
            continue
        m = glyph.metrics
        rows = []
        data = glyph.imageData
        bit = 0
        for _ in range(m.height):
            row = []
            for _ in range(m.width):
                row.append((data[bit // 8] >> (7 - bit % 8)) & 1)
                bit += 1
            rows.append(row)
        yield code, name, m.Advance, m.BearingX, m.BearingY, rows


def embolden(rows):
    widened = []
    for row in rows:
        out = row + [0]
        for x, ink in enumerate(row):
            if ink:
                out[x + 1] = 1
        widened.append(out)
    return widened


def runs(row):
    """The (start, end) columns of each horizontal run of ink in a row."""
    found = []
    x = 0
    while x < len(row):
        if not row[x]:
            x += 1
            continue
        start = x
        while x < len(row) and row[x]:
            x += 1
        found.append((start, x))
    return found


def rectangles(rows):
    """Ink as rectangles (left, top row, right, bottom row + 1): each run of
    ink, stretched down over the rows below that hold exactly the same run.
    Fewer contours make each glyph cheaper to rasterise."""
    done = set()
    rects = []
    for r, row in enumerate(rows):
        for run in runs(row):
            if (r, run) in done:
                continue
            end = r + 1
            while end < len(rows) and run in runs(rows[end]):
                done.add((end, run))
                end += 1
            rects.append((run[0], r, run[1], end))
    return rects


def outline(rows, bearing_x, bearing_y):
    """The glyph's ink as filled rectangles, in font units."""
    pen = TTGlyphPen(None)
    for start, first_row, end, last_row in rectangles(rows):
        top = (bearing_y - first_row) * PIXEL
        bottom = (bearing_y - last_row) * PIXEL
        left = (bearing_x + start) * PIXEL
        right = (bearing_x + end) * PIXEL
        # Clockwise, as TrueType expects for filled contours.
        pen.moveTo((left, bottom))
        pen.lineTo((left, top))
        pen.lineTo((right, top))
        pen.lineTo((right, bottom))
        pen.closePath()
    return pen.glyph()


def build(source, path, family, bold):
    glyph_order = [".notdef"]
    cmap = {}
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (8 * PIXEL, 0)}
    for code, name, advance, bx, by, rows in strike_bitmaps(source):
        if name == ".notdef":
            continue
        if bold:
            rows = embolden(rows)
            advance += 1
        if name not in glyphs:
            glyph_order.append(name)
            glyphs[name] = outline(rows, bx, by)
            metrics[name] = (advance * PIXEL, bx * PIXEL)
        cmap[code] = name

    style = "Bold" if bold else "Regular"
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable({
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": f"{family} {style}",
        "fullName": f"{family} {style}",
        "psName": f"{family.replace(' ', '')}-{style}",
        "version": "Version 1.0",
        "copyright": "Copyright (C) 2004 Huw D M Davies, Dmitry Timoshkov "
                     "(Wine's MS Sans Serif, 13-pixel strike). Modified: "
                     "converted to outlines. LGPL-2.1-or-later.",
        "licenseDescription": "GNU Lesser General Public License, "
                              "version 2.1 or later",
    })
    fb.setupOS2(
        usWeightClass=700 if bold else 400,
        fsSelection=0x20 if bold else 0x40,
        sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
        usWinAscent=ASCENT, usWinDescent=DESCENT,
        # The ink of x stands 6 pixels above the baseline, that of the
        # capitals 9.
        sxHeight=6 * PIXEL, sCapHeight=9 * PIXEL,
        # Installable embedding: the LGPL lets anyone embed the faces, so no
        # embedding restriction belongs in them (fontTools would otherwise
        # write "preview and print only").
        fsType=0,
    )
    fb.setupPost()
    # A token control-value program marks the font as hinted: FreeType then
    # runs its (here idle) bytecode hinter instead of the costly autohinter,
    # and every square, already on the pixel grid, stays exactly in place.
    prep = newTable("prep")
    prep.program = ttProgram.Program()
    prep.program.fromBytecode(b"\xb0\x00\x21")  # PUSHB[0] 0, POP[]
    fb.font["prep"] = prep
    fb.font["head"].macStyle = 0x01 if bold else 0x00
    fb.save(path)


def main():
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    source = TTFont(sys.argv[1])
    build(source, sys.argv[2], sys.argv[4], bold=False)
    build(source, sys.argv[3], sys.argv[4], bold=True)


if __name__ == "__main__":
    main()
