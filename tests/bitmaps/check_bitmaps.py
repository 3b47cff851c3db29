#!/usr/bin/python3
"""The checked-in bitmaps match what tools/draw_bitmaps.py draws, are in the
format the panel loads (8-bit, palette, uncompressed), and keep pure black
(see-through) exactly where it belongs."""

import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

try:
    import PIL  # noqa: F401 -- the drawing tool needs it, the other checks do not
    HAVE_PIL = True
except ImportError:
    HAVE_PIL = False

SKIPPED = 77  # the test's SKIP_RETURN_CODE: everything else passed

ROOT = Path(__file__).resolve().parents[2]
RESOURCES = ROOT / "resources"
SIZES = {"faceplate.bmp": (340, 71), "knob_pushed.bmp": (24, 24),
         "knob_pulled.bmp": (24, 24)}
BLACK, WHITE, WINDOW = (0, 0, 0), (255, 255, 255), (8, 8, 8)


def read_bmp(path):
    """Returns the header fields and the pixels as rows of RGB, top row first."""
    data = path.read_bytes()
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    (header_size, width, height, planes, bits, compression, _, _, _,
     colours_used, _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
    header = dict(magic=magic, file_size=file_size, size=len(data),
                  offset=offset, header_size=header_size, width=width,
                  height=height, planes=planes, bits=bits,
                  compression=compression, colours_used=colours_used)
    palette = [tuple(data[54 + 4 * i:57 + 4 * i][::-1]) for i in range(256)]
    stride = (width + 3) & ~3
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * stride
        rows.append([palette[i] for i in data[start:start + width]])
    return header, rows


class Bitmaps(unittest.TestCase):
    def test_resources_are_what_the_script_draws(self):
        if not HAVE_PIL:
            self.skipTest(f"{sys.executable} has no PIL (Debian's python3-pil): "
                          "the bitmaps cannot be redrawn to compare")
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, str(ROOT / "tools" / "draw_bitmaps.py"), out],
                           check=True, stdout=subprocess.DEVNULL)
            for name in SIZES:
                same = (Path(out) / name).read_bytes() == (RESOURCES / name).read_bytes()
                self.assertTrue(same, f"{name} is stale: rerun tools/draw_bitmaps.py")

    def test_format(self):
        for name, (width, height) in SIZES.items():
            h, _ = read_bmp(RESOURCES / name)
            self.assertEqual(h["magic"], b"BM", name)
            self.assertEqual(h["file_size"], h["size"], name)
            self.assertEqual(h["header_size"], 40, name)
            self.assertEqual((h["width"], h["height"]), (width, height), name)
            self.assertEqual((h["planes"], h["bits"], h["compression"]), (1, 8, 0), name)
            self.assertIn(h["colours_used"], (0, 256), name)
            self.assertEqual(h["offset"], 14 + 40 + 256 * 4, name)

    def test_faceplate_black_only_on_the_outline(self):
        _, rows = read_bmp(RESOURCES / "faceplate.bmp")
        for y, row in enumerate(rows):
            for x, p in enumerate(row):
                outline = x in (0, 339) or y in (0, 70)
                self.assertEqual(p == BLACK, outline, (x, y, p))

    def test_faceplate_window(self):
        _, rows = read_bmp(RESOURCES / "faceplate.bmp")
        for y in range(4, 43):
            for x in (4, 5, 334, 335):
                self.assertEqual(rows[y][x], WHITE, (x, y))
        for x in range(4, 336):
            for y in (4, 5):
                self.assertEqual(rows[y][x], WHITE, (x, y))
        # The large knob overlaps the window's lower right corner.
        for x in range(4, 280):
            for y in (41, 42):
                self.assertEqual(rows[y][x], WHITE, (x, y))
        # The readouts are drawn over this and expect the window colour.
        for y in range(7, 40):
            for x in list(range(42, 126)) + list(range(155, 239)):
                self.assertEqual(rows[y][x], WINDOW, (x, y))

    def test_knobs_see_through_only_around_the_knob(self):
        for name in ("knob_pushed.bmp", "knob_pulled.bmp"):
            _, rows = read_bmp(RESOURCES / name)
            for x, y in ((0, 0), (23, 0), (0, 23), (23, 23)):
                self.assertEqual(rows[y][x], BLACK, (name, x, y))
            knob = [p for row in rows for p in row if p != BLACK]
            self.assertGreaterEqual(min(min(p) for p in knob), 20, name)
            self.assertIn(WHITE, knob, name)    # ring and pointer


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIPPED if result.skipped else 0)
