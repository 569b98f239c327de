#!/usr/bin/env python3
"""Two screenshots of scripts/window-screenshot.sh side by side in one PNG, and how many of their pixels differ.

Usage: scripts/screenshot_pair.py [--size WIDTHxHEIGHT] BEFORE.png AFTER.png OUT.png [LEFT,TOP,RIGHT,BOTTOM ...]
With --size, both are cut to that size at their top left corner first (the window on the virtual screen). Prints the share of pixels that differ, by how much at most, and the box around them; each box given is left out
of a second count (parts of the picture that move, such as the background art). Reads the 8-bit RGB PNGs that
scripts/xwd_to_png.py writes (standard library only).
"""
import struct
import sys
import zlib

from xwd_to_png import write_png


def read_png(path):
    data = open(path, 'rb').read()
    width, height, depth, colour = struct.unpack('>IIBB', data[16:26])
    if (depth, colour) != (8, 2):
        sys.exit(f'{path}: not an 8-bit RGB PNG')
    body, at = b'', 8
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        if kind == b'IDAT':
            body += data[at + 8:at + 8 + length]
        at += 12 + length
    raw, stride = zlib.decompress(body), width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 3] if x >= 3 else 0
            up, corner = previous[x], previous[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), left), (abs(guess - up), up), (abs(guess - corner), corner),
                           key=lambda pair: pair[0])
                line[x] = (line[x] + near[1]) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def main():
    args = sys.argv[1:]
    size = None
    if args[0] == '--size':
        size = tuple(int(n) for n in args[1].split('x'))
        args = args[2:]
    before, after, out = args[:3]
    left_out = [tuple(int(n) for n in box.split(',')) for box in args[3:]]
    width, height, a = read_png(before)
    other_width, other_height, b = read_png(after)
    if (width, height) != (other_width, other_height):
        sys.exit('the two screenshots differ in size')
    if size:
        width, height = min(width, size[0]), min(height, size[1])
        a, b = ([row[:width * 3] for row in rows[:height]] for rows in (a, b))
    gap = 16
    white = b'\xff' * (gap * 3)
    write_png(out, width * 2 + gap, height, [a[y] + white + b[y] for y in range(height)])
    differ = differ_outside = worst = 0
    box = [width, height, -1, -1]
    for y in range(height):
        if a[y] == b[y]:
            continue
        for x in range(width):
            step = max(abs(a[y][3 * x + i] - b[y][3 * x + i]) for i in range(3))
            if not step:
                continue
            differ += 1
            worst = max(worst, step)
            box = [min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1)]
            if not any(l <= x < r and t <= y < bo for l, t, r, bo in left_out):
                differ_outside += 1
    total = width * height
    print(f'{differ} of {total} pixels differ ({100 * differ / total:.3f} %), by at most {worst} levels, within {box}')
    if left_out:
        print(f'outside the boxes left out: {differ_outside} ({100 * differ_outside / total:.3f} %)')


if __name__ == '__main__':
    main()
