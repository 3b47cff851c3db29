#!/usr/bin/python3
"""Draws the ADF tuner's bitmaps: the faceplate and the two knob pictures.

    /usr/bin/python3 tools/draw_bitmaps.py [OUTPUT_DIR]

OUTPUT_DIR defaults to the resources/ folder beside tools/.  Every pixel is
computed from fixed formulas, so each run writes the same bytes.  The files
are 8-bit palette BMPs; pure black (0,0,0) is see-through on the panel, so
it appears only where something must show through.
"""

import math
import struct
import sys
from pathlib import Path

from PIL import Image

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
WINDOW = (8, 8, 8)
# Colours the gauge code or the panel relies on; they must stay exact.
PINNED = (BLACK, WHITE, WINDOW)

FACE_W, FACE_H = 340, 71
KNOB_SIZE = 24
KNOB_ORIGIN = (244, 41)       # where the gauge draws the knob picture
KNOB_SHAFT = (9.0, 9.0)       # shaft axis at the panel, in knob picture pixels

LIGHT = (-0.55, -0.55, 0.63)  # from the upper left, in front (unit length)
SAMPLES = 4                   # supersampling per axis for curved edges


# ---------------------------------------------------------------- pixel font

FONT_SMALL = {  # 3 x 5
    "A": (".#.", "#.#", "###", "#.#", "#.#"),
    "D": ("##.", "#.#", "#.#", "#.#", "##."),
    "E": ("###", "#..", "##.", "#..", "###"),
    "F": ("###", "#..", "##.", "#..", "#.."),
    "L": ("#..", "#..", "#..", "#..", "###"),
    "O": ("###", "#.#", "#.#", "#.#", "###"),
    "R": ("##.", "#.#", "##.", "#.#", "#.#"),
    "S": (".##", "#..", ".#.", "..#", "##."),
    "T": ("###", ".#.", ".#.", ".#.", ".#."),
    "V": ("#.#", "#.#", "#.#", "#.#", ".#."),
    "/": ("..#", "..#", ".#.", "#..", "#.."),
}

FONT_LARGE = {  # 5 x 7
    "A": (".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "B": ("####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."),
    "D": ("####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."),
    "E": ("#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    "F": ("#####", "#....", "#....", "####.", "#....", "#....", "#...."),
    "L": ("#....", "#....", "#....", "#....", "#....", "#....", "#####"),
    "N": ("#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"),
    "O": (".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "Q": (".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"),
    "R": ("####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"),
    "T": ("#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."),
    "V": ("#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."),
    "0": (".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."),
    "3": ("####.", "....#", "....#", ".###.", "....#", "....#", "####."),
    "4": ("...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."),
}


def glyph(font, ch):
    if ch == " ":                 # a space is a narrow blank glyph
        sample = font["A"]
        return ("." * (len(sample[0]) - 2),) * len(sample)
    return font[ch]


def text_width(font, text, gap=1):
    return sum(len(glyph(font, ch)[0]) for ch in text) + gap * (len(text) - 1)


def draw_text(px, x, y, text, font, colour, gap=1):
    for ch in text:
        rows = glyph(font, ch)
        for dy, row in enumerate(rows):
            for dx, cell in enumerate(row):
                if cell == "#":
                    px[x + dx, y + dy] = colour
        x += len(rows[0]) + gap


# ----------------------------------------------------------------- helpers

def grain(x, y, salt=0):
    """Deterministic value in [0, 1) per pixel: an integer hash of x, y."""
    h = (x * 374761393 + y * 668265263 + salt * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0


def grey(value):
    v = max(0, min(255, int(round(value))))
    return (v, v, v)


def scale(colour, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in colour)


def lambert(nx, ny, nz):
    n = math.sqrt(nx * nx + ny * ny + nz * nz)
    return max(0.0, (nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / n)


def sample_offsets():
    step = 1.0 / SAMPLES
    return [(step * (i + 0.5), step * (j + 0.5))
            for j in range(SAMPLES) for i in range(SAMPLES)]


def paint_supersampled(px, box, shade):
    """Sets each pixel in box to the mean of shade(x, y, background) over
    sub-pixel samples; shade returns None where it leaves the pixel alone."""
    x0, y0, x1, y1 = box
    offsets = sample_offsets()
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            bg = px[x, y]
            got = [shade(x + ox, y + oy, bg) for ox, oy in offsets]
            if all(g is None for g in got):
                continue
            got = [bg if g is None else g for g in got]
            px[x, y] = tuple(int(round(sum(g[c] for g in got) / len(got)))
                             for c in range(3))


def knurl_shade(ux, uy, angle, ridges, base, gain):
    """A knurled rim: the surface tilts back and forth across each ridge."""
    tilt = 0.55 * math.sin(angle * ridges)
    tx, ty = -uy, ux
    light = lambert(0.6 * ux + tilt * tx, 0.6 * uy + tilt * ty, 0.6)
    return base + gain * light


# ---------------------------------------------------------------- faceplate

def draw_panel(px):
    for y in range(FACE_H):
        for x in range(FACE_W):
            fine = grain(x, y) - 0.5
            coarse = grain(x // 2, y // 2, 1) - 0.5
            px[x, y] = grey(38 + 3.2 * fine + 2.4 * coarse)
    # A faint bevel just inside the black outline gives the plate an edge.
    for x in range(1, FACE_W - 1):
        px[x, 1] = scale(px[x, 1], 1.35)
        px[x, FACE_H - 2] = scale(px[x, FACE_H - 2], 0.7)
    for y in range(2, FACE_H - 2):
        px[1, y] = scale(px[1, y], 1.2)
        px[FACE_W - 2, y] = scale(px[FACE_W - 2, y], 0.8)
    for x in range(FACE_W):
        px[x, 0] = px[x, FACE_H - 1] = BLACK
    for y in range(FACE_H):
        px[0, y] = px[FACE_W - 1, y] = BLACK


def fill(px, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[x, y] = colour


def draw_window(px):
    fill(px, 4, 4, 335, 42, WHITE)
    fill(px, 6, 6, 333, 40, WINDOW)
    draw_text(px, 316, 9, "ADF", FONT_SMALL, WHITE, gap=2)


def draw_photocell(px):
    cx, cy = 265.5, 14.5

    def shade(x, y, bg):
        d = math.hypot(x - cx, y - cy)
        if d > 4.5:
            return None
        if d > 3.3:
            return grey(58 + 30 * lambert(-(x - cx), -(y - cy), 2.0))
        if math.hypot(x - cx + 1.2, y - cy + 1.2) < 0.9:
            return grey(60)       # glint on the lens
        return grey(22 + 8 * (1 - d / 3.3))

    paint_supersampled(px, (260, 9, 270, 19), shade)


def draw_button(px, x0, x1, lines, y0=53, y1=65):
    face = 190
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[x, y] = grey(face + 5 - 10 * (y - y0) / (y1 - y0))
    for x in range(x0, x1 + 1):
        px[x, y0] = grey(226)
        px[x, y1] = grey(118)
    for y in range(y0, y1 + 1):
        px[x0, y] = grey(214)
        px[x1, y] = grey(128)
    for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1)):
        px[x, y] = grey(96)       # rounded corners
    # Drop shadow on the panel, lower right.
    for y in range(y0 + 1, y1 + 2):
        px[x1 + 1, y] = scale(px[x1 + 1, y], 0.55)
    for x in range(x0 + 1, x1 + 1):
        px[x, y1 + 1] = scale(px[x, y1 + 1], 0.55)

    ink = grey(34)
    if len(lines) == 1:
        text = lines[0]
        w = text_width(FONT_LARGE, text)
        draw_text(px, x0 + (x1 - x0 + 2 - w) // 2, y0 + 3, text, FONT_LARGE, ink)
    else:
        # Two functions on one key: "FLT/" over "ET" in small letters.
        top, bottom = lines
        left = x0 + 2
        draw_text(px, left, y0 + 1, top, FONT_SMALL, ink)
        w = text_width(FONT_SMALL, bottom)
        draw_text(px, x1 - 1 - w, y0 + 7, bottom, FONT_SMALL, ink)


def draw_arrow(px, x0, x1, y):
    """Double-headed horizontal arrow, heads three pixels long."""
    for x in range(x0, x1 + 1):
        px[x, y] = WHITE
    for i in range(1, 3):
        for dy in range(-i, i + 1):
            px[x0 + i, y + dy] = WHITE
            px[x1 - i, y + dy] = WHITE


def draw_buttons(px):
    draw_button(px, 60, 80, ["ADF"])
    draw_button(px, 90, 110, ["BFO"])
    draw_button(px, 121, 141, ["FRQ"])
    draw_arrow(px, 124, 139, 47)
    draw_button(px, 152, 172, ["FLT/", "ET"])
    draw_button(px, 184, 204, ["ST/", "RT"])


def draw_knob_recess(px):
    """The hole the small knob's shaft comes out of; the knob picture is
    drawn over it, so it only shows around the knob.  Never pure black."""
    cx = KNOB_ORIGIN[0] + KNOB_SHAFT[0]
    cy = KNOB_ORIGIN[1] + KNOB_SHAFT[1]

    def shade(x, y, bg):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        if d > 7.0:
            return None
        if d > 5.8:
            # Lip: the lower right wall catches the light in a hollow.
            return grey(30 + 34 * lambert(-dx, -dy, 1.2) + 14 * (dx + dy) / d)
        return grey(18 + 6 * (dx + dy + 8) / 16)

    paint_supersampled(px, (244, 42, 262, 58), shade)
    draw_text(px, 235, 61, "OFF", FONT_SMALL, WHITE)
    draw_text(px, 267, 51, "VOL", FONT_SMALL, WHITE)


def draw_maker_legend(px):
    draw_text(px, 7, 49, "TALVERN", FONT_LARGE, WHITE)
    draw_text(px, 7, 58, "ADF 340", FONT_LARGE, WHITE)


def draw_tuning_knob(px):
    """Concentric knob: large outer knob (kHz) around a smaller inner one."""
    cx, cy = 311.5, 43.0
    shadow_dx, shadow_dy = 1.2, 2.4

    def shade(x, y, bg):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        if d > 22.0:
            sd = math.hypot(dx - shadow_dx, dy - shadow_dy)
            if sd > 22.5:
                return None
            return scale(bg, 0.45 + 0.4 * max(0.0, (sd - 20.5) / 2.0))
        ux, uy = (dx / d, dy / d) if d > 1e-9 else (0.0, 0.0)
        angle = math.atan2(dy, dx)
        if d > 17.6:
            return grey(knurl_shade(ux, uy, angle, 60, 26, 88))
        if d > 16.2:      # chamfer between rim and top
            return grey(34 + 120 * lambert(ux * 0.7, uy * 0.7, 0.7))
        if d > 11.6:      # outer knob top, fine lathe rings
            return grey(38 + 30 * lambert(-ux * 0.08, -uy * 0.08, 1.0)
                        + 3 * math.cos(d * 4.4))
        if d > 11.0:      # gap between the knobs
            return grey(22)
        if d > 7.6:
            return grey(knurl_shade(ux, uy, angle, 36, 30, 96))
        if d > 6.6:
            return grey(40 + 120 * lambert(ux * 0.7, uy * 0.7, 0.7))
        return grey(44 + 30 * lambert(-ux * 0.1 * d, -uy * 0.1 * d, 1.0)
                    + 3 * math.cos(d * 4.4))

    # The box stops at x 333 so the window's right frame line stays whole.
    paint_supersampled(px, (288, 19, 333, 68), shade)


def draw_faceplate():
    img = Image.new("RGB", (FACE_W, FACE_H))
    px = img.load()
    draw_panel(px)
    draw_window(px)
    draw_photocell(px)
    draw_buttons(px)
    draw_knob_recess(px)
    draw_maker_legend(px)
    draw_tuning_knob(px)
    return img


# -------------------------------------------------------------- small knob

KNOB_RADIUS = 8.0
SHAFT_RADIUS = 5.5
RING_INNER, RING_OUTER = 5.3, 6.9   # white ring, from the face centre
KNOB_DARKEST = 20                   # anything darker would read as see-through


def segment_offsets(x, y, ax, ay, bx, by):
    """Distance of (x, y) from segment a-b, and its signed offset across
    the line through a and b."""
    vx, vy = bx - ax, by - ay
    length = math.hypot(vx, vy)
    t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (length * length)))
    distance = math.hypot(ax + t * vx - x, ay + t * vy - y)
    across = ((x - ax) * vy - (y - ay) * vx) / length
    return distance, across


def knob_shader(pull):
    """The knob seen from the upper left, so "out of the panel" runs toward
    the lower right.  `pull` moves the body that many pixels (in x and in y)
    out along the shaft; the shaft shows behind it once the knob is out."""
    sx, sy = KNOB_SHAFT
    back = (sx + 1.5 + pull, sy + 1.5 + pull)
    face = (back[0] + 2.0, back[1] + 2.0)

    def cylinder(across, radius, base, gain, ridges=0):
        """Side of a cylinder; `across` runs from one silhouette edge to the
        other.  Knurl ridges run along the axis."""
        s = max(-1.0, min(1.0, across / radius))
        value = base + gain * math.sqrt(1.0 - s * s) + 6 * s
        if ridges:
            value += 4 * math.cos(ridges * math.asin(s))
        return grey(max(KNOB_DARKEST, value))

    def shade(x, y):
        fx, fy = x - face[0], y - face[1]
        d = math.hypot(fx, fy)
        if d <= KNOB_RADIUS:
            if abs(fy) <= 0.6 and -RING_OUTER <= fx <= -RING_OUTER + 3.4:
                return WHITE      # pointer at nine o'clock
            if RING_INNER <= d <= RING_OUTER:
                return WHITE
            if d > RING_OUTER:    # edge of the face, lit from the upper left
                return grey(40 + 50 * lambert(fx / d, fy / d, 0.8))
            return grey(32 + 16 * lambert(-fx * 0.08, -fy * 0.08, 1.0))
        d, across = segment_offsets(x, y, back[0], back[1], face[0], face[1])
        if d <= KNOB_RADIUS:
            return cylinder(across, KNOB_RADIUS, 20, 22, ridges=12)
        d, across = segment_offsets(x, y, sx, sy, back[0], back[1])
        if d <= SHAFT_RADIUS:
            return cylinder(across, SHAFT_RADIUS, 46, 70)
        return None

    return shade


def draw_knob(pull):
    """Pixels inside the outline get the knob's colour, all others exact
    black; no blending into the black, which would leave a dark fringe."""
    img = Image.new("RGB", (KNOB_SIZE, KNOB_SIZE), BLACK)
    px = img.load()
    shade = knob_shader(pull)
    offsets = sample_offsets()
    for y in range(KNOB_SIZE):
        for x in range(KNOB_SIZE):
            got = [g for g in (shade(x + ox, y + oy) for ox, oy in offsets) if g]
            if 2 * len(got) < len(offsets):
                continue
            mean = (sum(g[c] for g in got) / len(got) for c in range(3))
            px[x, y] = tuple(max(KNOB_DARKEST, int(round(v))) for v in mean)
    return img


# ------------------------------------------------------------ BMP writing

def to_indexed(img):
    """Palette and pixel indices.  Black is entry 0; the pinned colours keep
    their exact values, and nothing else may land on them."""
    pixels = list(img.getdata())
    colours = sorted(set(pixels))
    if len(colours) <= 256:
        palette = [BLACK] + [c for c in colours if c != BLACK]
        index = {c: i for i, c in enumerate(palette)}
        return palette, [index[p] for p in pixels]

    used = [c for c in PINNED if c in set(pixels)]
    q = img.quantize(colors=256 - len(used), method=Image.Quantize.MEDIANCUT,
                     dither=Image.Dither.NONE)
    flat = q.getpalette()[: 3 * (256 - len(used))]
    palette = [tuple(flat[i:i + 3]) for i in range(0, len(flat), 3)]
    palette = [nudge(c) for c in palette]
    base = len(palette)
    palette += used
    indices = list(q.getdata())
    for i, p in enumerate(pixels):
        if p in used:
            indices[i] = base + used.index(p)
    return palette, indices


def nudge(colour):
    """Moves a quantized colour off the pinned values by one step."""
    if colour not in PINNED:
        return colour
    return tuple(c - 1 if c == 255 else c + 1 for c in colour)


def bmp_bytes(width, height, palette, indices):
    stride = (width + 3) & ~3
    palette = list(palette) + [BLACK] * (256 - len(palette))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    rows = []
    for y in reversed(range(height)):           # bottom-up
        row = bytes(indices[y * width:(y + 1) * width])
        rows.append(row + b"\0" * (stride - width))
    bits = b"".join(rows)
    offset = 14 + 40 + len(table)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0,
                              len(bits), 2835, 2835, 256, 0)
    return file_header + info_header + table + bits


def write_bmp(img, path):
    palette, indices = to_indexed(img)
    path.write_bytes(bmp_bytes(img.width, img.height, palette, indices))


def main(argv):
    default = Path(__file__).resolve().parent.parent / "resources"
    out = Path(argv[1]) if len(argv) > 1 else default
    out.mkdir(parents=True, exist_ok=True)
    pictures = {
        "faceplate.bmp": draw_faceplate(),
        "knob_pushed.bmp": draw_knob(pull=0.0),
        "knob_pulled.bmp": draw_knob(pull=2.0),
    }
    for name, img in pictures.items():
        write_bmp(img, out / name)
        print(out / name)


if __name__ == "__main__":
    main(sys.argv)
