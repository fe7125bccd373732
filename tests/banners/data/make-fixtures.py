#!/usr/bin/env python3
"""Writes the GIF fixtures of the banner tests and their expected frames.

The GIFs that need exact control over their blocks (disposal, transparency, colour
tables, unusual LZW streams) are written here by a small encoder of our own; the others
come from ImageMagick. The expected frames are always ImageMagick's: every GIF is
coalesced by `convert` over a canvas of the picture's background colour (the global
table's colour at the background index, black without a global table), one binary PPM
per frame, <name>-<N>.ppm. Run from this folder at development time; the files are
committed and the tests never need ImageMagick or Python.

    CONVERT=/usr/bin/convert ./make-fixtures.py
"""

import os
import random
import struct
import subprocess

CONVERT = os.environ.get("CONVERT", "convert")


class Bits:
    def __init__(self):
        self.value = 0
        self.count = 0
        self.out = bytearray()

    def put(self, code, size):
        self.value |= code << self.count
        self.count += size
        while self.count >= 8:
            self.out.append(self.value & 0xFF)
            self.value >>= 8
            self.count -= 8

    def bytes(self):
        if self.count:
            self.out.append(self.value & 0xFF)
            self.value = 0
            self.count = 0
        return bytes(self.out)


def lzw(indices, min_size, first_clear=True, clear_when_full=True, end=True):
    """LZW as GIF encoders write it. Without clear_when_full the table stays full
    (a deferred clear); without first_clear the data does not open with a clear code."""
    clear_code = 1 << min_size
    end_code = clear_code + 1
    bits = Bits()

    def reset():
        return {(i,): i for i in range(clear_code)}, end_code + 1

    table, next_code = reset()

    def emit(code):
        size = min(12, max(min_size + 1, (next_code - 1).bit_length()))
        bits.put(code, size)

    if first_clear:
        emit(clear_code)
    word = ()
    for index in indices:
        longer = word + (index,)
        if word and longer in table:
            word = longer
            continue
        if word:
            emit(table[word])
            if next_code < 4096:
                table[longer] = next_code
                next_code += 1
            elif clear_when_full:
                emit(clear_code)
                table, next_code = reset()
        word = (index,)
    if word:
        emit(table[word])
    if end:
        emit(end_code)
    return bits.bytes()


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def table_bits(colours):
    size = 2
    while size < len(colours):
        size *= 2
    return size.bit_length() - 2, size


def colour_table(colours):
    bits, size = table_bits(colours)
    padded = list(colours) + [(0, 0, 0)] * (size - len(colours))
    return bits, b"".join(bytes(c) for c in padded)


def interlace_rows(pixels, width, height):
    rows = [pixels[y * width:(y + 1) * width] for y in range(height)]
    order = []
    for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)):
        order += list(range(start, height, step))
    return [p for y in order for p in rows[y]]


def gif(width, height, frames, global_colours=None, background=0, version=b"89a"):
    """frames: dicts with pixels, and optionally left, top, width, height, colours
    (a local table), disposal, delay, transparent (an index), interlaced, lzw (options
    for the encoder), min_size."""
    out = bytearray(b"GIF" + version)
    packed = 0
    table = b""
    if global_colours:
        bits, table = colour_table(global_colours)
        packed = 0x80 | (7 << 4) | bits
    out += struct.pack("<HHBBB", width, height, packed, background, 0) + table
    for frame in frames:
        fw = frame.get("width", width)
        fh = frame.get("height", height)
        if version == b"89a" and ("disposal" in frame or "delay" in frame
                                  or "transparent" in frame):
            gce = (frame.get("disposal", 0) << 2) | (1 if "transparent" in frame else 0)
            out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, gce, frame.get("delay", 0),
                               frame.get("transparent", 0), 0)
        packed = 0
        local = b""
        if "colours" in frame:
            bits, local = colour_table(frame["colours"])
            packed = 0x80 | bits
        pixels = frame["pixels"]
        if frame.get("interlaced"):
            packed |= 0x40
            pixels = interlace_rows(pixels, fw, fh)
        out += struct.pack("<BHHHHB", 0x2C, frame.get("left", 0), frame.get("top", 0), fw, fh,
                           packed) + local
        colours = frame.get("colours", global_colours) or [(0, 0, 0), (0, 0, 0)]
        min_size = frame.get("min_size", max(2, table_bits(colours)[0] + 1))
        out.append(min_size)
        out += sub_blocks(lzw(pixels, min_size, **frame.get("lzw", {})))
    out.append(0x3B)
    return bytes(out)


def pattern(width, height, colours, seed):
    rng = random.Random(seed)
    return [((x // 3 + y // 2) + rng.randrange(2)) % colours
            for y in range(height) for x in range(width)]


def ramp(count, start, end):
    return [tuple(int(start[c] + (end[c] - start[c]) * i / max(1, count - 1)) for c in range(3))
            for i in range(count)]


def write(name, data):
    with open(name + ".gif", "wb") as f:
        f.write(data)


def expected(name, background):
    """ImageMagick's composed frames. The frames are laid over a canvas of the background
    colour, and what disposal clears is flattened onto that colour, because ImageMagick
    starts a file without a global table on white."""
    for old in os.listdir("."):
        if old.startswith(name + "-") and old.endswith(".ppm"):
            os.remove(old)
    with open(name + ".gif", "rb") as f:
        width, height = struct.unpack("<HH", f.read(10)[6:10])
    colour = "rgb(%d,%d,%d)" % background
    subprocess.run([CONVERT, "-size", "%dx%d" % (width, height), "xc:" + colour,
                    "-set", "dispose", "None", name + ".gif", "-coalesce", "-delete", "0",
                    "-background", colour, "-alpha", "remove", "-alpha", "off", "+adjoin",
                    "-depth", "8", name + "-%d.ppm"], check=True)


def main():
    blues = ramp(16, (20, 40, 90), (200, 220, 255))
    reds = ramp(16, (90, 10, 10), (255, 210, 180))
    greens = ramp(16, (0, 60, 0), (190, 255, 160))

    # Two colours, the smallest table.
    write("twocolour", gif(37, 23, [{"pixels": pattern(37, 23, 2, 1)}],
                           [(255, 255, 255), (200, 30, 40)], background=1))
    expected("twocolour", (200, 30, 40))

    # One pixel.
    write("onepixel", gif(1, 1, [{"pixels": [2]}], [(0, 0, 0), (9, 9, 9), (10, 200, 30)]))
    expected("onepixel", (0, 0, 0))

    # Local tables: the global table is blue, the frames bring red and green ones, and
    # frame 1 has none and takes the global one. No extensions at all.
    write("localtables", gif(40, 30, [
        {"pixels": pattern(40, 30, 16, 2), "colours": reds},
        {"pixels": pattern(20, 12, 16, 3), "left": 5, "top": 6, "width": 20, "height": 12},
        {"pixels": pattern(16, 16, 16, 4), "left": 22, "top": 10, "width": 16, "height": 16,
         "colours": greens},
    ], blues, background=3))
    expected("localtables", blues[3])

    # The same picture once with a local table and once with that table as the global one.
    write("local-only", gif(24, 18, [{"pixels": pattern(24, 18, 16, 5), "colours": greens}]))
    expected("local-only", (0, 0, 0))
    write("global-only", gif(24, 18, [{"pixels": pattern(24, 18, 16, 5)}], greens))
    expected("global-only", greens[0])

    # Transparency: partial frames whose transparent pixels let the frames below show.
    holes = [0 if (x + y) % 3 == 0 else 1 + (x * y) % 15 for y in range(14) for x in range(18)]
    write("transparency", gif(32, 24, [
        {"pixels": pattern(32, 24, 16, 6), "delay": 10},
        {"pixels": holes, "left": 4, "top": 3, "width": 18, "height": 14, "transparent": 0,
         "delay": 10, "colours": reds},
        {"pixels": [5 if x % 2 else 9 for y in range(8) for x in range(10)], "left": 20,
         "top": 14, "width": 10, "height": 8, "transparent": 9, "delay": 10},
    ], blues, background=2))
    expected("transparency", blues[2])

    # Disposal 2 and 3 on partial frames, transparent pixels among them.
    sprite = [0 if (x - 4) ** 2 + (y - 4) ** 2 > 14 else 1 + (x + y) % 14
              for y in range(9) for x in range(9)]
    write("disposal", gif(40, 28, [
        {"pixels": pattern(40, 28, 16, 7), "disposal": 1, "delay": 5},
        {"pixels": sprite, "left": 2, "top": 2, "width": 9, "height": 9, "transparent": 0,
         "disposal": 3, "delay": 5, "colours": reds},
        {"pixels": sprite, "left": 8, "top": 6, "width": 9, "height": 9, "transparent": 0,
         "disposal": 3, "delay": 5, "colours": reds},
        {"pixels": [7] * 60, "left": 20, "top": 4, "width": 12, "height": 5, "disposal": 2,
         "delay": 5},
        {"pixels": sprite, "left": 24, "top": 2, "width": 9, "height": 9, "transparent": 0,
         "disposal": 2, "delay": 5, "colours": greens},
        {"pixels": pattern(14, 10, 16, 8), "left": 22, "top": 14, "width": 14, "height": 10,
         "disposal": 3, "delay": 5},
        {"pixels": [3] * 40, "left": 0, "top": 20, "width": 10, "height": 4, "disposal": 1,
         "delay": 5},
    ], blues, background=5))
    expected("disposal", blues[5])

    # Frames that leave parts of the screen to the initial picture: the background
    # colour, or black without a global table. Going round starts from it again.
    write("partial-start", gif(30, 20, [
        {"pixels": pattern(10, 8, 16, 12), "left": 5, "top": 5, "width": 10, "height": 8,
         "disposal": 1, "delay": 3},
        {"pixels": pattern(12, 6, 16, 13), "left": 16, "top": 12, "width": 12, "height": 6,
         "disposal": 1, "delay": 3},
    ], blues, background=9))
    expected("partial-start", blues[9])
    write("no-global", gif(30, 20, [
        {"pixels": pattern(10, 8, 16, 14), "left": 2, "top": 3, "width": 10, "height": 8,
         "colours": reds, "delay": 3},
        {"pixels": pattern(12, 6, 16, 15), "left": 14, "top": 10, "width": 12, "height": 6,
         "colours": greens, "delay": 3},
    ]))
    expected("no-global", (0, 0, 0))

    # Interlaced, one with a height that is not a multiple of 8.
    write("interlaced", gif(45, 29, [{"pixels": pattern(45, 29, 16, 9), "interlaced": True}],
                           reds, background=0))
    expected("interlaced", reds[0])

    # A full table: 256 colours of noise, encoded once with clear codes whenever the
    # table is full and once keeping the full table to the end (a deferred clear).
    rng = random.Random(10)
    palette = [(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(256)]
    noise = [rng.randrange(256) if rng.random() < 0.7 else 17 for _ in range(120 * 90)]
    write("tablefull", gif(120, 90, [{"pixels": noise}], palette))
    expected("tablefull", palette[0])
    write("tablefull-deferred", gif(120, 90, [{"pixels": noise,
                                                "lzw": {"clear_when_full": False}}], palette))
    expected("tablefull-deferred", palette[0])

    # LZW data that does not open with a clear code.
    write("noclear", gif(30, 20, [{"pixels": pattern(30, 20, 16, 11),
                                   "lzw": {"first_clear": False}}], greens))
    expected("noclear", greens[0])

    # Made by ImageMagick: a GIF87a file and an interlaced photo-like picture.
    subprocess.run([CONVERT, "-size", "64x48", "-seed", "12", "plasma:red-blue", "+dither",
                    "-colors", "64", "gif87:gif87a.gif"], check=True)
    with open("gif87a.gif", "rb") as f:
        assert f.read(6) == b"GIF87a"
    subprocess.run([CONVERT, "-size", "80x61", "-seed", "13", "plasma:", "-colors", "200",
                    "-interlace", "GIF", "photo-interlaced.gif"], check=True)
    for name in ("gif87a", "photo-interlaced"):
        expected(name, background_of(name + ".gif"))


def background_of(path):
    with open(path, "rb") as f:
        data = f.read()
    packed, index = data[10], data[11]
    if not packed & 0x80:
        return (0, 0, 0)
    return tuple(data[13 + 3 * index:16 + 3 * index])


if __name__ == "__main__":
    main()
