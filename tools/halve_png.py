#!/usr/bin/env python3
"""Halves an 8-bit RGB or RGBA PNG (2x2 averages) into a small RGB PNG: halve_png.py IN OUT.
With --same A B [MEAN]: exit 0 when the two pictures differ by less than MEAN shades of 255 per
channel on average (default 1: a different build may round a few pixels otherwise), else 1."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG"
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = head[0], head[1], head[2], head[3]
    assert depth == 8 and colour in (2, 6), f"{path}: only 8-bit RGB or RGBA"
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(src, dst):
    width, height, bpp, rows = read_png(src)
    out = []
    for y in range(0, height - 1, 2):
        top, bottom, line = rows[y], rows[y + 1], bytearray()
        for x in range(0, width - 1, 2):
            for ch in range(3):
                i, j = x * bpp + ch, (x + 1) * bpp + ch
                line.append((top[i] + top[j] + bottom[i] + bottom[j] + 2) // 4)
        out.append(line)
    write_png(dst, width // 2, height // 2, out)


def same(a, b, mean):
    wa, ha, pa, ra = read_png(a)
    wb, hb, pb, rb = read_png(b)
    if (wa, ha) != (wb, hb):
        print(f"{a}: {wa}x{ha}, {b}: {wb}x{hb}", file=sys.stderr)
        return False
    total = sum(abs(x[i * pa + c] - y[i * pb + c]) for x, y in zip(ra, rb)
                for i in range(wa) for c in range(3))
    if total / (wa * ha * 3) >= mean:
        # Said, so that a failure far from here can be told from a picture that is only old.
        print(f"{a} differs from {b} by {total / (wa * ha * 3):.3f} shades a channel on average "
              f"(less than {mean} passes)", file=sys.stderr)
        return False
    return True


if __name__ == "__main__":
    if sys.argv[1] == "--same":
        mean = float(sys.argv[4]) if len(sys.argv) > 4 else 1.0
        sys.exit(0 if same(sys.argv[2], sys.argv[3], mean) else 1)
    main(sys.argv[1], sys.argv[2])
