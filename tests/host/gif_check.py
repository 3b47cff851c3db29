#!/usr/bin/env python3
"""gauge-host --gif, its blocks decoded here and its pictures read back with
Pillow: a picture after each frame, consecutive identical ones merged with
their times added, each frame 1/18 s rounded so that the times add up to
the run's, each picture only the rectangle that changed, the loop block,
the first and last pictures equal pixel for pixel to PNGs of the same
states, every state of a run that changes each thing shown in turn as its
PNG, beyond 256 colours each colour the nearest that the palette holds,
and a run that ends at quit, in a file or at a terminal.
Exits 77, which CTest counts as skipped, where Pillow is missing.

    gif_check.py [--console] WORK HOST...

HOST is the command that runs gauge-host (wine and the .exe for the Windows
build, with --console: under Wine the session at a terminal is typed as
on_terminal.py --console types it, its output into a file).
"""
import os
import struct
import subprocess
import sys
import time

try:
    from PIL import Image, ImageChops, ImageStat
except ImportError:
    print("SKIP: /usr/bin/python3 has no Pillow (python3-pil)")
    sys.exit(77)

arguments = sys.argv[1:]
console = arguments[:1] == ["--console"]
if console:
    arguments = arguments[1:]
work, host = arguments[0], arguments[1:]
os.makedirs(work, exist_ok=True)
os.chdir(work)
# Every gauge-host here starts with the swap variable unset.
os.environ.pop(os.environ["STANDBY_VARIABLE"], None)
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)


def hundredths(frames):
    return (frames * 100 + 9) // 18


def run(script, *options):
    with open("run.gauge", "w") as f:
        f.write(script)
    done = subprocess.run([*host, *options, "run.gauge"], capture_output=True, text=True)
    check(done.returncode == 0, f"gauge-host {' '.join(options)}: exit {done.returncode}, {done.stderr}")


def pictures(path):
    """Each picture as the viewer shows it, and its time in milliseconds."""
    gif = Image.open(path)
    shown = []
    for i in range(gif.n_frames):
        gif.seek(i)
        shown.append((gif.convert("RGB"), gif.info["duration"]))
    return gif, shown


def rgb(path):
    return Image.open(path).convert("RGB")


# The application block that makes a GIF loop for ever.
LOOP = b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"


def blocks(path):
    """The GIF's global colour table and, for each picture, its delay in
    hundredths and its rectangle (left, top, right, bottom), from the file's
    blocks: the screen and its table, the loop block, then a graphic control
    block before each image, each image whole with no table of its own."""
    data = open(path, "rb").read()
    check(data[:6] == b"GIF89a", f"{path}: not a GIF89a")
    _, _, flags, background, aspect = struct.unpack_from("<HHBBB", data, 6)
    # A global table, 8 bits a colour, no background colour but the
    # table's first, no aspect ratio.
    check(flags & 0xF0 == 0xF0 and background == 0 and aspect == 0,
          f"{path}: a screen of flags 0x{flags:02x}, background {background}, aspect {aspect}")
    at, table = 13, []
    if flags & 0x80:
        table = [tuple(data[at + i:at + i + 3]) for i in range(0, 6 << (flags & 7), 3)]
        at += 6 << (flags & 7)
    check(data[at:at + len(LOOP)] == LOOP, f"{path}: no loop block after the colour table")
    at += len(LOOP)

    def sub_blocks():
        nonlocal at
        body = b""
        while data[at]:
            body += data[at + 1:at + 1 + data[at]]
            at += 1 + data[at]
        at += 1
        return body

    pictures, control = [], None
    while at < len(data) and data[at] != 0x3B:
        if data[at] == 0x21 and data[at + 1] == 0xF9:
            at += 2
            control = sub_blocks()
            # Each drawn over the one before: disposal 1, nothing see-through.
            check(len(control) == 4 and control[0] == 0x04,
                  f"{path}: graphic control block {control.hex()}")
        elif data[at] == 0x2C and control is not None:
            x, y, w, h, flags = struct.unpack_from("<HHHHB", data, at + 1)
            check(flags == 0, f"{path}: an image with flags 0x{flags:02x}")
            at += 11  # and the LZW code size
            sub_blocks()
            pictures.append((control[1] | control[2] << 8, (x, y, x + w, y + h)))
            control = None
        else:
            check(False, f"{path}: an unexpected block 0x{data[at]:02x} at byte {at}")
            break
    check(at == len(data) - 1, f"{path}: does not end at its trailer")
    return table, pictures


def check_rectangles(path, shown, exact):
    """Each picture after the first holds what changed, within its rectangle
    (exactly its bounds where the colours are exact), and a picture shown
    again the rectangle it had."""
    _, pictures = blocks(path)
    size = shown[0][0].size
    check(pictures[0][1] == (0, 0) + size, f"{path}: the first picture is {pictures[0][1]}")
    for i in range(1, len(shown)):
        changed = ImageChops.difference(shown[i - 1][0], shown[i][0]).getbbox()
        rectangle = pictures[i][1]
        if changed is None:
            check(rectangle == pictures[i - 1][1], f"{path}: picture {i} changes nothing")
        elif exact:
            check(rectangle == changed, f"{path}: picture {i} holds {rectangle}, not {changed}")
        else:
            left, top, right, bottom = rectangle
            check(left <= changed[0] and top <= changed[1] and right >= changed[2]
                  and bottom >= changed[3], f"{path}: picture {i} holds {rectangle}, not {changed}")


# The readouts blank at the first frame, " 281  " and " 200  " from the
# second; a set that changes nothing between two frames; the standby's
# hundreds up, then a hold longer than one GIF picture can last (655.35 s).
SCRIPT = """set active 0x281
frame
png first.png
frame 2
set knob 0
frame 2
click 160 20
frame 9
frame 11800
"""
held = 9 + 11800
run(SCRIPT, "--gif", "run.gif", "--png", "last.png")
gif, shown = pictures("run.gif")
check(gif.size == (340, 71), f"the GIF is {gif.size}, not the panel's 340 by 71")
check(gif.info.get("loop") == 0, "the GIF does not loop for ever")
ends = [1, 1 + 4, 1 + 4 + held]
times = [hundredths(ends[0]), hundredths(ends[1]) - hundredths(ends[0])]
last = hundredths(ends[2]) - hundredths(ends[1])
times += [65535, last - 65535]
got = [delay for delay, _ in blocks("run.gif")[1]]
check(got == times, f"pictures shown for {got} hundredths, not {times}: frames 1, 4 and {held}")
check([duration for _, duration in shown] == [t * 10 for t in times], "Pillow reads other times")
check_rectangles("run.gif", shown, True)
check(shown[0][0].tobytes() == rgb("first.png").tobytes(), "the first picture is not first.png")
check(shown[-1][0].tobytes() == rgb("last.png").tobytes(), "the last picture is not last.png")
check(shown[-2][0].tobytes() == shown[-1][0].tobytes(), "a long hold shows the same picture again")

# A reload while the display is dark reads the bitmaps again but changes no
# pixel: one picture for the whole run.
run("set gate_a 0\nframe 2\nreload\nframe 3\n", "--gif", "dark.gif")
got = [delay for delay, _ in blocks("dark.gif")[1]]
check(got == [hundredths(5)], f"a run that changes no pixel is shown as pictures of {got} hundredths")

# A hold of exactly ten times the longest: ten pictures of 65535, no more.
run("frame\nframe 117963\n", "--gif", "held.gif")
got = [delay for delay, _ in blocks("held.gif")[1]]
check(got == [hundredths(1)] + [65535] * 10, f"a hold of 117963 frames is shown for {got} hundredths")

# No frame at all: the panel as it stands, once.
run("set active 0x281\n", "--scale", "2", "--gif", "still.gif", "--png", "still.png")
gif, shown = pictures("still.gif")
check(len(shown) == 1 and shown[0][1] == 60, f"with no frame {len(shown)} pictures, not one of 60 ms")
check(shown[0][0].tobytes() == rgb("still.png").tobytes(), "with no frame the picture is not the PNG")



def check_palette(path, drawn, what):
    """A picture alone: the colour table lists its colours by use, the most
    used first, those used as often by their values, lowest first (so the
    bytes are the same on every build), up to the 256 that a GIF holds."""
    table, _ = blocks(path)
    counts = {}
    for p in drawn.getdata():
        counts[p] = counts.get(p, 0) + 1
    by_use = sorted(counts, key=lambda p: (-counts[p], p[0] << 16 | p[1] << 8 | p[2]))[:256]
    check(table[:len(by_use)] == by_use, f"{what}: the colour table is not the colours by use")
    check(len(table) == max(2, 1 << (len(by_use) - 1).bit_length()) and
          all(c == (0, 0, 0) for c in table[len(by_use):]),
          f"{what}: a table of {len(table)} for {len(by_use)} colours")
    return len(counts)


check_palette("still.gif", rgb("still.png"), "with no frame")

# Resampled to a width the panel has more colours than a GIF holds: the
# most used keep their exact values, the lit segments among them, and the
# rest take the nearest.
run(SCRIPT.replace("frame 11800", ""), "--width", "1000", "--gif", "wide.gif", "--png", "wide.png")
gif, shown = pictures("wide.gif")
picture, drawn = shown[-1][0], rgb("wide.png")
check(picture.size == drawn.size == (1000, 209), f"at --width 1000 the GIF is {picture.size}")
lit = [i for i, p in enumerate(drawn.getdata()) if p == (255, 0, 0)]
pixels = list(picture.getdata())
check(len(lit) > 100 and all(pixels[i] == (255, 0, 0) for i in lit),
      "at --width 1000 the lit segments are not all exactly red")
gap = sum(abs(a - b) for p, q in zip(pixels, drawn.getdata()) for a, b in zip(p, q))
check(gap / (len(pixels) * 3) < 1.5, f"at --width 1000 the colours are {gap / (len(pixels) * 3):.2f} apart on average")


def check_nearest(path, shown, drawn, what):
    """Beyond 256 colours, each colour drawn is shown as one of the
    palette's nearest to it, by red, green and blue."""
    table, _ = blocks(path)
    kept, nearest = set(table), {}
    check(len(kept) == 256 and len(set(drawn.getdata())) > 256,
          f"{what}: {len(set(drawn.getdata()))} colours drawn, {len(kept)} kept")
    for p, q in zip(drawn.getdata(), shown.getdata()):
        if p not in nearest:
            least = min(sum((a - b) ** 2 for a, b in zip(p, k)) for k in kept)
            nearest[p] = {k for k in kept if sum((a - b) ** 2 for a, b in zip(p, k)) == least}
        if q not in nearest[p]:
            check(False, f"{what}: {p} is shown as {q}, not the nearest, {nearest[p]}")
            break


check_nearest("wide.gif", picture, drawn, "at --width 1000")


def write_bmp(path, width, height, palette, index):
    """An 8-bit bitmap of that palette, pixel (x, y) the colour index(x, y)."""
    stride = (width + 3) & ~3
    rows = b"".join(bytes(index(x, y) for x in range(width)).ljust(stride, b"\0")
                    for y in reversed(range(height)))
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette).ljust(1024, b"\0")
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(rows), 0, 0, 256, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + 40 + 1024 + len(rows), 0, 0, 14 + 40 + 1024))
        f.write(header + table + rows)


# The shipped faceplate is grey: one of many hues, in stripes that
# resampling blends, asks more of the nearest colour.
resources = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../resources")
os.makedirs("hues", exist_ok=True)
for name in ("knob_pushed.bmp", "knob_pulled.bmp"):
    with open(os.path.join(resources, name), "rb") as f, open(os.path.join("hues", name), "wb") as g:
        g.write(f.read())
hues = [(128, 128, 128)] + [(i * 97 % 256, i * 57 % 256, i * 151 % 256) for i in range(1, 41)]
write_bmp("hues/faceplate.bmp", 340, 71, hues,
          lambda x, y: 1 + (x // 2 + y // 3) % 40 if 10 <= x < 90 and 44 <= y < 68 else 0)
run("frame 2\n", "--resources", "hues", "--width", "600", "--gif", "hues.gif", "--png", "hues.png")
gif, shown = pictures("hues.gif")
check_rectangles("hues.gif", shown, False)
run("", "--resources", "hues", "--width", "600", "--gif", "hues-still.gif", "--png", "hues-still.png")
check(check_palette("hues-still.gif", rgb("hues-still.png"), "many hues at --width 600, no frame") > 256,
      "a faceplate of many hues at --width 600 has no more colours than a GIF holds")
check_nearest("hues.gif", shown[-1][0], rgb("hues.png"), "a faceplate of many hues at --width 600")

# A faceplate made anew and read again at a reload: every pixel changes, so
# the picture after it holds the whole canvas, edge to edge. The new one is
# put in place once the run has drawn its first PNG, so after its start.
os.makedirs("anew", exist_ok=True)
for name in ("faceplate.bmp", "knob_pushed.bmp", "knob_pulled.bmp"):
    with open(os.path.join(resources, name), "rb") as f, open(os.path.join("anew", name), "wb") as g:
        g.write(f.read())
for name in ("anew-before.png", "anew-after.png"):
    if os.path.exists(name):
        os.remove(name)
session = subprocess.Popen([*host, "--gif", "anew.gif", "--resources", "anew", "-"],
                           stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
session.stdin.write(b"frame 2\npng anew-before.png\n")
session.stdin.flush()
for _ in range(200):
    if os.path.exists("anew-before.png") or session.poll() is not None:
        break
    time.sleep(0.1)
with open(os.path.join(resources, "faceplate.bmp"), "rb") as f:
    bmp = bytearray(f.read())
for i in range(14 + 40, 14 + 40 + 1024):
    if (i - 14 - 40) % 4 != 3:
        bmp[i] ^= 0xFF
with open("anew/faceplate.tmp", "wb") as f:
    f.write(bmp)
os.replace("anew/faceplate.tmp", "anew/faceplate.bmp")
_, said = session.communicate(b"reload\nframe 2\npng anew-after.png\n", timeout=60)
check(session.returncode == 0, f"a reload of a faceplate made anew: exit {session.returncode}, {said}")
gif, shown = pictures("anew.gif")
check_rectangles("anew.gif", shown, True)
_, anew = blocks("anew.gif")
check((0, 0, 340, 71) in [rectangle for _, rectangle in anew[1:]],
      f"after a faceplate made anew no picture holds the whole canvas: {anew}")
check(shown[-1][0].tobytes() == rgb("anew-after.png").tobytes(),
      "after a faceplate made anew the last picture is not its PNG")

# Each thing the picture shows changes in turn: every state's picture in the
# GIF is the PNG of that state (at a width, the nearest of them all: its
# colours are the palette's), so a change that the GIF kept out shows.
STEPS = [
    "frame 2",                  # the readouts light at the second frame
    "click 160 20\nframe",      # standby hundreds up
    "click 130 58\nframe",      # FRQ: both readouts
    "click 75 20\nframe 3",     # the simulator steps the active one
    "click 255 52\nframe",      # the knob's second picture
    "set gate_a 0\nframe 2",    # blank
    "set gate_a 1\nframe 2",
    "set extended 1\nframe 4",
    "reload\nframe 2",          # the bitmaps read again, the state kept
]


def distance(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).sum)


for size in (["--scale", "2"], ["--width", "555"]):
    script, frames, ends = "", 0, []
    for i, step in enumerate(STEPS):
        frames += sum(int(w[1]) if len(w) > 1 else 1 for w in
                      (line.split() for line in step.split("\n")) if w[0] == "frame")
        ends.append(frames)
        script += f"{step}\npng step{i}.png\n"
    run(script, *size, "--gif", "steps.gif")
    gif, shown = pictures("steps.gif")
    check_rectangles("steps.gif", shown, size[0] == "--scale")
    states = [rgb(f"step{i}.png") for i in range(len(STEPS))]
    check(all(distance(a, b) > 0 for a, b in zip(states, states[1:-1])),
          f"{size}: two steps show the same state")
    spans, time = [], 0
    for picture, duration in shown:
        spans.append((time, time + duration // 10, picture))
        time += duration // 10
    for i, end in enumerate(ends):
        at = [p for begin, stop, p in spans if begin < hundredths(end) <= stop]
        near = len(at) == 1 and all(distance(at[0], states[i]) <= distance(at[0], s) for s in states)
        exact = size[0] != "--scale" or (near and at[0].tobytes() == states[i].tobytes())
        check(near and exact, f"{size}: after step {i + 1} ({STEPS[i]!r}) the GIF is not its PNG")

# The run ends at quit, also at a terminal that forgave a bad line: the
# frames after it are not in the GIF.
terminal = os.path.join(os.path.dirname(os.path.abspath(__file__)), "on_terminal.py")
for typed in (False, True):
    script = "frame 2\nbogus\nquit\nframe 5\n"
    if typed:
        typing = ["--output-as-is", "--console"] if console else []
        done = subprocess.run([sys.executable, terminal, *typing, *host, "--gif", "quit.gif"],
                              input=script, capture_output=True, text=True)
        check(done.returncode == 0, f"at a terminal with --gif: exit {done.returncode}")
    else:
        run(script.replace("bogus\n", ""), "--gif", "quit.gif")
    total = sum(duration for _, duration in pictures("quit.gif")[1])
    check(total == hundredths(2) * 10,
          f"the run to quit (typed: {typed}) is shown for {total} ms, not {hundredths(2) * 10}")

if failures:
    sys.exit(1)
print("gif: pictures, times, loop and colours as expected")
