#!/usr/bin/env python3
"""Makes the program's pictures: the twelve 256 x 256 RGB textures of the
starfield, the settings dialog's bitmap 152 and the program icon.

Everything is procedural and seeded, so every build makes the same bytes.
Pure Python (no third-party modules), so the cross build can run it too.

usage: generate_resources.py OUTDIR [--embed-source FILE.cpp]
Writes OUTDIR/texture_<id>.rgb, bitmap_152.bmp, zenlith2.ico and textures.rc;
with --embed-source also a C++ source that embeds the textures.
"""
import math
import os
import random
import struct
import sys

N = 256
# Resource identifiers in slot order (backgrounds 0..7, star textures 1..4).
TEXTURE_IDS = [1115, 1119, 159, 1142, 1143, 1117, 1108, 1146, 1134, 1135, 1136, 156]


def clamp01(v):
    return 0.0 if v < 0.0 else (1.0 if v > 1.0 else v)


def smooth(t):
    return t * t * (3.0 - 2.0 * t)


def value_noise(cells, rng, size=N):
    """Tileable value noise, size x size floats 0..1, row-major."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]
    step = cells / size
    # Column interpolation table, shared by every row.
    cols = []
    for x in range(size):
        fx = x * step
        i0 = int(fx) % cells
        cols.append((i0, (i0 + 1) % cells, smooth(fx - int(fx))))
    out = []
    for y in range(size):
        fy = y * step
        j0 = int(fy) % cells
        j1 = (j0 + 1) % cells
        wy = smooth(fy - int(fy))
        g0, g1 = grid[j0], grid[j1]
        row = [g0[i] + (g1[i] - g0[i]) * wy for i in range(cells)]
        out.extend(row[a] + (row[b] - row[a]) * w for a, b, w in cols)
    return out


def fbm(rng, base=4, octaves=5, gain=0.5, size=N):
    total = [0.0] * (size * size)
    amplitude, norm, cells = 1.0, 0.0, base
    for _ in range(octaves):
        layer = value_noise(cells, rng, size)
        total = [t + amplitude * v for t, v in zip(total, layer)]
        norm += amplitude
        amplitude *= gain
        cells *= 2
    return [t / norm for t in total]


def stretch(field):
    lo, hi = min(field), max(field)
    span = (hi - lo) or 1.0
    return [(v - lo) / span for v in field]


def hue(h):
    """A bright spectral colour for h in 0..1 (red, yellow, green, cyan, blue, violet)."""
    h = (h % 1.0) * 6.0
    i = int(h)
    f = h - i
    return [(1, f, 0), (1 - f, 1, 0), (0, 1, f), (0, 1 - f, 1), (f, 0, 1), (1, 0, 1 - f)][i % 6]


def palette(stops, t):
    """Linear blend through colour stops [(position, (r, g, b)), ...]."""
    t = clamp01(t)
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            w = (t - p0) / ((p1 - p0) or 1.0)
            return tuple(a + (b - a) * w for a, b in zip(c0, c1))
    return stops[-1][1]


def to_bytes(pixels):
    out = bytearray(N * N * 3)
    for i, (r, g, b) in enumerate(pixels):
        out[3 * i] = int(clamp01(r) * 255.0 + 0.5)
        out[3 * i + 1] = int(clamp01(g) * 255.0 + 0.5)
        out[3 * i + 2] = int(clamp01(b) * 255.0 + 0.5)
    return bytes(out)


def sprinkle_stars(pixels, rng, count, brightness=1.0, rows=N, size=N):
    for _ in range(count):
        x, y = rng.randrange(size), rng.randrange(rows)
        v = brightness * (0.4 + 0.6 * rng.random())
        r, g, b = pixels[y * size + x]
        pixels[y * size + x] = (max(r, v), max(g, v), max(b, v))


# --- backgrounds -----------------------------------------------------------

def ridge_line(rng):
    """A tileable mountain crest: row of the crest for each column."""
    octaves = [(cells, 0.55 ** k, [rng.random() for _ in range(cells)])
               for k, cells in enumerate((3, 6, 12, 24, 48))]

    def height(x):
        total = 0.0
        for cells, amplitude, values in octaves:
            f = x / N * cells
            i = int(f)
            a, b = values[i % cells], values[(i + 1) % cells]
            total += amplitude * (a + (b - a) * smooth(f - i))
        return total

    return [95 + 45 * height(x) for x in range(N)]


def clouds_over_mountains(rng):
    crest = ridge_line(rng)

    def ridge(x):
        return crest[x]

    cloud = fbm(rng, base=4, octaves=5)
    tint = fbm(rng, base=2, octaves=3)
    pixels = []
    for y in range(N):  # row 0 is the top of the picture
        for x in range(N):
            i = y * N + x
            top = ridge(x)
            if y < top:  # night sky, lighter towards the horizon
                h = y / top
                colour = (0.02 + 0.10 * h * h, 0.04 + 0.16 * h * h, 0.18 + 0.35 * h)
                glow = max(0.0, 1.0 - (top - y) / 18.0)
                colour = (colour[0] + 0.9 * glow * glow, colour[1] + 0.45 * glow * glow,
                          colour[2] + 0.25 * glow * glow)
            else:  # mountains glowing from behind their crest
                d = (y - top) / 30.0
                glow = math.exp(-d * 2.5)
                colour = (0.05 + 0.8 * glow, 0.03 + 0.35 * glow, 0.10 + 0.25 * glow)
            # Clouds of light thicken towards the foreground.
            fore = clamp01((y - 150) / 90.0)
            c = clamp01((cloud[i] - 0.4) * 3.0) * fore
            t = tint[i]
            light = palette([(0.0, (1.0, 0.55, 0.15)), (0.5, (1.0, 0.95, 0.9)),
                             (1.0, (0.35, 0.55, 1.0))], t)
            pixels.append(tuple(a * (1 - c) + b * c for a, b in zip(colour, light)))
    sprinkle_stars(pixels, rng, 120, 0.8, rows=100)
    return pixels


def white_nebula(rng):
    body = fbm(rng, base=3, octaves=6)
    detail = fbm(rng, base=8, octaves=4)
    pixels = []
    for i in range(N * N):
        v = clamp01((body[i] - 0.42) * 2.8) ** 1.6 * (0.6 + 0.4 * detail[i])
        pixels.append((v * 0.95, v * 0.95, v))
    sprinkle_stars(pixels, rng, 300, 0.9)
    return pixels


def three_bands(rng):
    wobble = fbm(rng, base=4, octaves=3)
    colours = [(0.95, 0.15, 0.2), (0.6, 0.15, 0.75), (0.15, 0.3, 1.0)]
    pixels = []
    for y in range(N):
        for x in range(N):
            i = y * N + x
            u = (x + 10 * (wobble[i] - 0.5)) / N * 3.0  # three bands across
            band = min(int(u), 2)
            f = u - int(u)
            shape = math.sin(math.pi * clamp01(f)) ** 3  # dark gap between bands
            c = colours[band]
            k = shape * (0.75 + 0.25 * wobble[i])
            pixels.append((c[0] * k, c[1] * k, c[2] * k))
    return pixels


def marble(rng, freq, warp, stops, sharpness):
    warp_a = fbm(rng, base=2, octaves=5)
    warp_b = fbm(rng, base=4, octaves=4)
    pixels = []
    for y in range(N):
        for x in range(N):
            i = y * N + x
            phase = 2 * math.pi * (freq * (x + y * 0.5) / N + warp * warp_a[i] + 0.5 * warp_b[i])
            v = abs(math.sin(phase)) ** sharpness
            pixels.append(palette(stops, v))
    return pixels


def deep_blue_marble(rng):
    return marble(rng, 2, 3.0, [(0.0, (0.0, 0.0, 0.0)), (0.6, (0.0, 0.1, 0.45)),
                                (0.9, (0.2, 0.55, 1.0)), (1.0, (0.75, 0.9, 1.0))], 3.0)


def multi_marble(rng):
    return marble(rng, 3, 2.5, [(0.0, (0.25, 0.0, 0.35)), (0.35, (0.6, 0.1, 0.7)),
                                (0.6, (0.85, 0.1, 0.2)), (0.8, (0.2, 0.25, 0.9)),
                                (1.0, (0.8, 0.7, 1.0))], 1.0)


def lightning(rng):
    glow = [0.0] * (N * N)

    def bolt(y, x0, x1, width, strength):
        direction = 1 if x1 > x0 else -1
        for x in range(x0, x1, direction):
            y += rng.gauss(0, 1.6)
            if strength > 0.5 and rng.random() < 0.02:
                bolt(y, x, x + direction * rng.randrange(30, 90), width * 0.6, strength * 0.6)
            for dy in range(-12, 13):
                yy = int(y) + dy
                if 0 <= yy < N:
                    d = abs(y - yy)
                    v = strength * math.exp(-d * d / width)
                    k = yy * N + x % N
                    glow[k] = max(glow[k], v)

    for start in (40, 110, 170, 225):
        bolt(start + rng.uniform(-15, 15), 0, N, 5.0, 1.0)
    pixels = []
    for v in glow:
        core = clamp01((v - 0.7) * 3.0)
        pixels.append((0.55 * v + 0.45 * core, 0.25 * v + 0.75 * core, 0.9 * v + 0.1 * core))
    return pixels


def plasma(rng):
    body = fbm(rng, base=3, octaves=6)
    colour = fbm(rng, base=2, octaves=4)
    stops = [(0.0, (0.1, 0.8, 0.2)), (0.35, (1.0, 0.95, 0.2)), (0.6, (1.0, 0.45, 0.05)),
             (1.0, (0.15, 0.35, 1.0))]
    pixels = []
    for i in range(N * N):
        c = palette(stops, (colour[i] - 0.25) * 2.0)
        v = clamp01((body[i] - 0.3) * 2.2)
        pixels.append((c[0] * v, c[1] * v, c[2] * v))
    return pixels


def liquid_red(rng):
    cloud = stretch(fbm(rng, base=4, octaves=6))
    vein_field = fbm(rng, base=3, octaves=5)
    pixels = []
    for i in range(N * N):
        vein = clamp01(abs(vein_field[i] - 0.5) * 14.0)  # dark where the field crosses its middle
        c = palette([(0.0, (0.45, 0.0, 0.02)), (0.55, (0.9, 0.1, 0.08)), (1.0, (1.0, 0.9, 0.88))],
                    cloud[i])
        k = 0.15 + 0.85 * vein
        pixels.append((c[0] * k, c[1] * k, c[2] * k))
    return pixels


# --- star sprites ----------------------------------------------------------

def sprite(rng, body, spikes=0.0, spike_count=4, ring=None, ground=(0.0, 0.0, 0.0), rays=0.0,
           glow_colour=None, glow=0.0):
    """A star centred on the texture: a core of colour body, optional spikes,
    many fine rays, a coloured glow and a rainbow ring (radius, width)."""
    flicker = [0.6 + 0.4 * rng.random() for _ in range(64)]
    pixels = []
    for y in range(N):
        for x in range(N):
            dx, dy = (x - 127.5) / 128.0, (y - 127.5) / 128.0
            r = math.hypot(dx, dy)
            angle = math.atan2(dy, dx)
            core = math.exp(-r * 9.0) + 0.5 * math.exp(-r * 4.0)
            colour = [ground[k] * clamp01(r * 1.2) + body[k] * core for k in range(3)]
            if spikes:
                along = abs(math.cos(angle * spike_count / 2.0)) ** 200
                v = spikes * along * clamp01(1.0 - r) ** 2
                colour = [c + b * v for c, b in zip(colour, body)]
            if rays:
                beam = flicker[int((angle + math.pi) / (2 * math.pi) * 64) % 64]
                v = rays * abs(math.cos(angle * 24)) ** 30 * beam * clamp01(1.0 - r) ** 1.5
                colour = [c + b * v for c, b in zip(colour, body)]
            if glow_colour:
                v = glow * math.exp(-r * 3.5)
                colour = [c + g * v for c, g in zip(colour, glow_colour)]
            if ring:
                radius, width = ring
                d = (r - radius) / width
                if abs(d) < 1.5:
                    band = hue(0.8 * (d + 1.0) / 2.0)
                    v = 0.8 * math.exp(-d * d * 2.0)
                    colour = [c + b * v for c, b in zip(colour, band)]
            pixels.append(tuple(colour))
    return pixels


def make_textures():
    makers = [
        clouds_over_mountains,
        white_nebula,
        three_bands,
        deep_blue_marble,
        lightning,
        plasma,
        liquid_red,
        multi_marble,
        lambda rng: sprite(rng, (0.75, 0.85, 1.0), spikes=1.2, ring=(0.62, 0.08)),
        lambda rng: sprite(rng, (1.0, 1.0, 1.0), spikes=0.9, spike_count=6,
                           glow_colour=(1.0, 0.1, 0.05), glow=0.9),
        lambda rng: sprite(rng, (1.0, 0.92, 0.75), ring=(0.55, 0.1)),
        lambda rng: sprite(rng, (0.9, 0.75, 1.0), rays=1.0, ground=(0.22, 0.02, 0.03)),
    ]
    return [to_bytes(make(random.Random(1000 + slot))) for slot, make in enumerate(makers)]


# --- bitmap and icon -------------------------------------------------------

def small_starfield(width, height, rng):
    """The saver in miniature: a dark blue sky with stars and one big star."""
    pixels = []
    cx, cy = width * 0.68, height * 0.4
    for y in range(height):
        for x in range(width):
            h = y / height
            colour = [0.02 + 0.05 * h, 0.03 + 0.08 * h, 0.15 + 0.25 * h]
            r = math.hypot(x - cx, y - cy) / (0.25 * min(width, height))
            v = math.exp(-r * 2.5)
            colour = [c + v * w for c, w in zip(colour, (0.9, 0.95, 1.0))]
            pixels.append(colour)
    for _ in range(width * height // 60):
        x, y = rng.randrange(width), rng.randrange(height)
        v = 0.5 + 0.5 * rng.random()
        pixels[y * width + x] = [v, v, v]
    return pixels


def bmp_bytes(width, height, pixels):
    """A 24-bit Windows bitmap file, rows bottom-up, padded to 4 bytes."""
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = (int(clamp01(c) * 255 + 0.5) for c in pixels[y * width + x])
            row += bytes((b, g, r))
        row += bytes(stride - len(row))
        body += row
    header = struct.pack('<2sIHHI', b'BM', 54 + len(body), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + bytes(body)


def ico_bytes(size, pixels):
    """An icon file with one 32-bit image: BGRA rows bottom-up and an AND mask."""
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixels[y * size + x]
            xor += bytes(int(clamp01(c) * 255 + 0.5) for c in (b, g, r, a))
    mask = bytes(((size + 31) // 32) * 4 * size)
    info = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, len(xor) + len(mask), 0, 0,
                       0, 0)
    image = info + bytes(xor) + mask
    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def icon_pixels(size):
    """A four-pointed white-blue star on a round night-blue badge."""
    pixels = []
    for y in range(size):
        for x in range(size):
            dx, dy = (x + 0.5 - size / 2) / (size / 2), (y + 0.5 - size / 2) / (size / 2)
            r = math.hypot(dx, dy)
            badge = clamp01((1.0 - r) * size / 2)
            star = max(math.exp(-r * 6), clamp01(1 - abs(dx) * 10) * clamp01(1 - abs(dy)),
                       clamp01(1 - abs(dy) * 10) * clamp01(1 - abs(dx)))
            colour = [0.05 + 0.85 * star, 0.08 + 0.87 * star, 0.3 + 0.7 * star]
            pixels.append((*colour, badge))
    return pixels


def embed_source(paths):
    """A C++ source that embeds each texture file with the assembler's .incbin."""
    lines = ['// Made by generate_resources.py: the texture images, embedded.',
             '#include "resources/embedded_textures.h"', '']
    for ident, path in paths:
        quoted = path.replace('\\', '/').replace('"', '\\"')
        lines += [
            '__asm__(".pushsection .rodata\\n"',
            '        ".balign 16\\n"',
            f'        ".globl zenlith_texture_{ident}\\n"',
            f'        ".hidden zenlith_texture_{ident}\\n"',
            f'        ".globl zenlith_texture_{ident}_end\\n"',
            f'        ".hidden zenlith_texture_{ident}_end\\n"',
            f'        "zenlith_texture_{ident}:\\n"',
            f'        ".incbin \\"{quoted}\\"\\n"',
            f'        "zenlith_texture_{ident}_end:\\n"',
            '        ".popsection\\n");',
        ]
    lines += ['', 'extern "C" {']
    for ident, _ in paths:
        lines.append(f'extern const unsigned char zenlith_texture_{ident}[];')
        lines.append(f'extern const unsigned char zenlith_texture_{ident}_end[];')
    lines += ['}', '', 'namespace zenlith {', '',
              'const EmbeddedTexture kEmbeddedTextures[kEmbeddedTextureCount] = {']
    for ident, _ in paths:
        lines.append(f'    {{{ident}, zenlith_texture_{ident}, zenlith_texture_{ident}_end}},')
    lines += ['};', '', '}  // namespace zenlith', '']
    return '\n'.join(lines)


def write(path, data):
    mode = 'w' if isinstance(data, str) else 'wb'
    with open(path + '.tmp', mode) as f:
        f.write(data)
    os.replace(path + '.tmp', path)


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != '--embed-source'):
        sys.exit(__doc__)
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    paths = []
    for ident, data in zip(TEXTURE_IDS, make_textures()):
        assert len(data) == N * N * 3
        path = os.path.abspath(os.path.join(out, f'texture_{ident}.rgb'))
        write(path, data)
        paths.append((ident, path))
    write(os.path.join(out, 'bitmap_152.bmp'),
          bmp_bytes(170, 131, small_starfield(170, 131, random.Random(152))))
    write(os.path.join(out, 'zenlith2.ico'), ico_bytes(32, icon_pixels(32)))
    write(os.path.join(out, 'textures.rc'),
          ''.join(f'{ident} TEXTURE "texture_{ident}.rgb"\n' for ident in TEXTURE_IDS))
    if len(argv) == 4:
        write(argv[3], embed_source(paths))


if __name__ == '__main__':
    main(sys.argv)
