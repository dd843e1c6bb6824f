#!/usr/bin/env python3
"""Converts an X window dump (xwd, TrueColor, 24 or 32 bits per pixel) to PNG,
with nothing but the standard library. Also a module: read_xwd() gives the
size and the RGB rows for tests."""
import struct
import sys
import zlib


def read_xwd(data):
    """Returns (width, height, rows), each row a bytes object of R, G, B."""
    (header_size, version, _format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual_class,
     red_mask, green_mask, blue_mask, _bits_per_rgb, _entries, ncolors) = struct.unpack(
         ">20I", data[:80])
    if version != 7 or bits_per_pixel not in (24, 32):
        raise ValueError("not a TrueColor XWD of 24 or 32 bits per pixel")
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    if step == 4 and order == "<" and (red_mask, green_mask, blue_mask) == (
            0xFF0000, 0xFF00, 0xFF):
        # The usual TrueColor layout: bytes B, G, R, pad.
        for y in range(height):
            line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
            out = bytearray(width * 3)
            out[0::3] = line[2::4]
            out[1::3] = line[1::4]
            out[2::3] = line[0::4]
            rows.append(bytes(out))
        return width, height, rows
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        out = bytearray(width * 3)
        if step == 4:
            pixels = struct.unpack(order + "%dI" % width, line)
        else:
            pixels = [int.from_bytes(line[i:i + 3], "little" if order == "<" else "big")
                      for i in range(0, len(line), 3)]
        for x, p in enumerate(pixels):
            out[3 * x] = (p & red_mask) >> rs
            out[3 * x + 1] = (p & green_mask) >> gs
            out[3 * x + 2] = (p & blue_mask) >> bs
        rows.append(bytes(out))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: xwd_to_png.py INPUT.xwd OUTPUT.png")
    with open(sys.argv[1], "rb") as f:
        width, height, rows = read_xwd(f.read())
    write_png(sys.argv[2], width, height, rows)


if __name__ == "__main__":
    main()
