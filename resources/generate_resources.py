#!/usr/bin/env python3
"""Makes the program's pictures: the 256 x 256 RGB textures of the starfield
(the backgrounds of background_catalogue.h and the big stars'), the settings
dialog's bitmap 152 and the program icon.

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


# --- gradient noise --------------------------------------------------------
# The newer pictures use gradient noise, warped: smooth at every scale, with
# no trace of the lattice that value noise leaves.

def gradient_noise(cells, rng, size=N):
    """Tileable gradient (Perlin) noise on a cells x cells lattice, about -0.7..0.7."""
    angles = [[rng.random() * 2 * math.pi for _ in range(cells)] for _ in range(cells)]
    gx = [[math.cos(a) for a in row] for row in angles]
    gy = [[math.sin(a) for a in row] for row in angles]
    step = size // cells
    offs = [(i + 0.5) / step for i in range(step)]
    fades = [t * t * t * (t * (t * 6 - 15) + 10) for t in offs]
    out = [0.0] * (size * size)
    cols = list(zip(offs, [o - 1 for o in offs], fades))
    for cy in range(cells):
        cy1 = (cy + 1) % cells
        for cx in range(cells):
            cx1 = (cx + 1) % cells
            ax, ay = gx[cy][cx], gy[cy][cx]
            bx, by = gx[cy][cx1], gy[cy][cx1]
            cx_, cy_ = gx[cy1][cx], gy[cy1][cx]
            dx_, dy_ = gx[cy1][cx1], gy[cy1][cx1]
            for j in range(step):
                fy = offs[j]
                fy1 = fy - 1
                wy = fades[j]
                base = (cy * step + j) * size + cx * step
                # Each corner's ramp along the row, then the two blends.
                ay_, by_, cyy, dyy = ay * fy, by * fy, cy_ * fy1, dy_ * fy1
                out[base:base + step] = [
                    (t + ((cx_ * fx + cyy) + ((dx_ * fx1 + dyy) - (cx_ * fx + cyy)) * wx - t) * wy)
                    for fx, fx1, wx, t in
                    ((fx, fx1, wx, (ax * fx + ay_) + ((bx * fx1 + by_) - (ax * fx + ay_)) * wx)
                     for fx, fx1, wx in cols)]
    return out


def gradient_fbm(rng, base=4, octaves=5, gain=0.5, size=N, ridged=False):
    """Octaves of tileable gradient noise; ridged folds each octave into sharp crests."""
    total = [0.0] * (size * size)
    amplitude, norm, cells = 1.0, 0.0, base
    for _ in range(octaves):
        if cells > size:
            break
        layer = gradient_noise(cells, rng, size)
        if ridged:
            total = [t + amplitude * (1.0 - abs(v) * 1.6) for t, v in zip(total, layer)]
        else:
            total = [t + amplitude * v for t, v in zip(total, layer)]
        norm += amplitude
        amplitude *= gain
        cells *= 2
    return [t / norm for t in total]


def sample(field, x, y, size=N):
    """Bilinear, wrapping: field at real coordinates (pixel centres at integers)."""
    x0 = math.floor(x)
    y0 = math.floor(y)
    fx = x - x0
    fy = y - y0
    x0 %= size
    y0 %= size
    x1 = (x0 + 1) % size
    y1 = (y0 + 1) % size
    a, b = field[y0 * size + x0], field[y0 * size + x1]
    c, d = field[y1 * size + x0], field[y1 * size + x1]
    top = a + (b - a) * fx
    return top + (c + (d - c) * fx - top) * fy


def warp(field, wx, wy, amount, size=N):
    """Domain warping: field sampled at p + amount * (wx(p), wy(p)), for swirls."""
    out = [0.0] * (size * size)
    for y in range(size):
        row = y * size
        for x in range(size):
            i = row + x
            out[i] = sample(field, x + amount * wx[i], y + amount * wy[i], size)
    return out


def smoothstep(a, b, v):
    """0 below a, 1 above b, a smooth S between."""
    t = clamp01((v - a) / (b - a))
    return t * t * (3 - 2 * t)


def soft_stars(pixels, rng, count, size=N, rows=None, brightness=1.0, colours=((1, 1, 1),)):
    """Small anti-aliased stars: a Gaussian dot at a sub-pixel position, wrapping."""
    rows = rows or size
    for _ in range(count):
        x, y = rng.random() * size, rng.random() * rows
        v = brightness * (0.35 + 0.65 * rng.random() ** 3)
        r = 0.45 + 0.5 * rng.random() ** 4
        c = colours[rng.randrange(len(colours))]
        for dy in (-1, 0, 1, 2):
            for dx in (-1, 0, 1, 2):
                px, py = int(x) + dx, int(y) + dy
                d2 = (px + 0.5 - x) ** 2 + (py + 0.5 - y) ** 2
                k = v * math.exp(-d2 / (2 * r * r))
                if k < 0.004 or py < 0 or py >= size:
                    continue
                j = py * size + px % size
                p = pixels[j]
                pixels[j] = tuple(pc + (1 - pc) * k * cc for pc, cc in zip(p, c))


def ridge_profile(rng, cells, octaves, size=N):
    """A tileable 1-D gradient-noise profile, -1..1-ish, size samples."""
    total = [0.0] * size
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        grads = [rng.uniform(-1, 1) for _ in range(cells)]
        step = size / cells
        for x in range(size):
            f = (x + 0.5) / step
            i = int(f)
            t = f - i
            a = grads[i % cells] * t
            b = grads[(i + 1) % cells] * (t - 1)
            w = t * t * t * (t * (t * 6 - 15) + 10)
            total[x] += amp * (a + (b - a) * w)
        norm += amp
        amp *= 0.5
        cells *= 2
    return [v / norm * 2 for v in total]


def blurred(values, radius):
    """A wrapping box blur of a row of values."""
    n = len(values)
    return [sum(values[(x + k) % n] for k in range(-radius, radius + 1)) / (2 * radius + 1)
            for x in range(n)]


# --- backgrounds -----------------------------------------------------------

def clouds_over_mountains(rng):
    # Made for 4:3, as the still image shows it; wider screens see its middle.
    haze = gradient_fbm(rng, base=2, octaves=4)
    cloud = gradient_fbm(rng, base=4, octaves=5)
    wx = gradient_fbm(rng, base=2, octaves=3)
    wy = gradient_fbm(rng, base=2, octaves=3)
    cloud = warp(cloud, wx, wy, 45)
    tint = gradient_fbm(rng, base=2, octaves=3)
    # Peaks: the folded profile rises to sharp tops and falls to rounded valleys.
    far_crest = [142 - 58 * (1 - abs(v)) ** 1.6 for v in ridge_profile(rng, 3, 6)]
    near_crest = [190 - 44 * (1 - abs(v)) ** 1.3 for v in ridge_profile(rng, 3, 6)]
    glow_line = blurred(far_crest, 14)
    far_line = blurred(far_crest, 4)
    near_line = blurred(near_crest, 4)
    rock = gradient_fbm(rng, base=8, octaves=4)
    exp = math.exp
    pixels = []
    for y in range(N):
        py = y + 0.5
        h = clamp01(py / 150.0)
        sky_r, sky_g, sky_b = 0.012 + 0.09 * h ** 2.2, 0.02 + 0.13 * h ** 2.0, 0.09 + 0.34 * h ** 1.4
        fore = smoothstep(150, 228, py)
        for x in range(N):
            i = y * N + x
            neb = clamp01((haze[i] + 0.1) * 1.8) * (1 - h) * 0.12
            r, g, b = sky_r + neb * 0.45, sky_g + neb * 0.35, sky_b + neb
            d = glow_line[x] - py
            if d > -20:
                glow = exp(-max(d, 0.0) / 15.0)
                r += 0.95 * glow
                g += 0.40 * glow
                b += 0.20 * glow
            # The far range, violet, lit from behind along its crest.
            cover = clamp01(py - far_crest[x] + 0.5)
            if cover > 0:
                below = max(py - far_line[x], 0.0)
                rim = exp(-below / 7.0) * (0.8 + 0.4 * rock[i])
                face = exp(-below / 30.0) * (0.8 + 0.4 * rock[i])
                edge = exp(-(py - far_crest[x]) / 1.2)
                r += (0.08 + 0.50 * rim + 0.16 * face + 0.45 * edge - r) * cover
                g += (0.04 + 0.18 * rim + 0.06 * face + 0.25 * edge - g) * cover
                b += (0.15 + 0.18 * rim + 0.14 * face + 0.2 * edge - b) * cover
            # The near range: darker, a thin rim.
            cover = clamp01(py - near_crest[x] + 0.5)
            if cover > 0:
                # Haze lies over the near range's tops; its foot is dark.
                rim = exp(-max(py - near_line[x], 0.0) / 10.0) * (0.75 + 0.45 * rock[i])
                edge = exp(-(py - near_crest[x]) / 1.0)
                r += (0.03 + 0.22 * rim + 0.25 * edge - r) * cover
                g += (0.02 + 0.10 * rim + 0.12 * edge - g) * cover
                b += (0.07 + 0.20 * rim + 0.10 * edge - b) * cover
            # Clouds of light, thicker towards the foreground.
            c = smoothstep(-0.12, 0.32, cloud[i] + 0.3 * (fore - 0.5)) * fore
            if c > 0:
                t = clamp01(tint[i] * 1.7 + 0.5)
                lr, lg, lb = palette([(0.0, (1.0, 0.52, 0.15)), (0.45, (1.0, 0.94, 0.86)),
                                      (1.0, (0.38, 0.6, 1.0))], t)
                r += (lr - r) * c
                g += (lg - g) * c
                b += (lb - b) * c
            pixels.append((r, g, b))
    sky = list(pixels)
    soft_stars(pixels, rng, 230, rows=130, brightness=0.95,
               colours=((1, 1, 1), (0.8, 0.88, 1.0), (1.0, 0.9, 0.8)))
    # No star in front of the mountains.
    for x in range(N):
        for y in range(max(0, int(far_crest[x]) - 1), 150):
            pixels[y * N + x] = sky[y * N + x]
    return pixels


def white_nebula(rng):
    # A bright heart, wisps of ridged noise and a few dark lanes.
    body = gradient_fbm(rng, base=2, octaves=6)
    wx = gradient_fbm(rng, base=2, octaves=4)
    wy = gradient_fbm(rng, base=2, octaves=4)
    body = warp(body, wx, wy, 50)
    fil = gradient_fbm(rng, base=3, octaves=5, ridged=True)
    fwx = gradient_fbm(rng, base=3, octaves=4)
    fwy = gradient_fbm(rng, base=3, octaves=4)
    fil = warp(fil, fwx, fwy, 35)
    lanes = warp(gradient_fbm(rng, base=3, octaves=4, ridged=True), fwy, wx, 25)
    exp = math.exp
    pixels = []
    for y in range(N):
        for x in range(N):
            i = y * N + x
            dx, dy = (x - 124) / 128.0, (y - 132) / 128.0
            r2 = dx * dx * 0.85 + dy * dy * 1.15
            shape = exp(-r2 * 3.0)
            glow = shape * (0.30 + 0.70 * smoothstep(-0.35, 0.45, body[i]))
            wisp = clamp01((fil[i] - 0.45) * 2.4) ** 2 * shape ** 0.6
            core = exp(-r2 * 45.0)
            lum = 0.85 * glow ** 1.3 + 0.8 * wisp + 0.9 * core
            lum *= 1.0 - 0.55 * clamp01((lanes[i] - 0.55) * 3.0) ** 3 * shape ** 0.3
            # White at the heart, a little blue in the outer wisps.
            cool = clamp01(math.sqrt(r2) * 1.3)
            pixels.append((lum * (1.0 - 0.22 * cool), lum * (0.99 - 0.13 * cool), lum))
    soft_stars(pixels, rng, 260, brightness=0.9, colours=((1, 1, 1), (0.8, 0.85, 1.0)))
    return pixels


def three_bands(rng):
    # The bands tile across: in the tunnel they pass as rings, never all dark.
    wob = gradient_fbm(rng, base=2, octaves=4)
    sheen = gradient_fbm(rng, base=4, octaves=5)
    colours = [(0.95, 0.16, 0.22), (0.62, 0.18, 0.80), (0.18, 0.36, 1.0)]
    gap = (0.20, 0.06, 0.30)
    pixels = []
    for y in range(N):
        for x in range(N):
            i = y * N + x
            u = ((x + 0.5) / N + 0.06 * wob[i]) * 3.0
            k = math.floor(u)
            f = u - k
            a = colours[int(k) % 3]
            b = colours[(int(k) + 1) % 3]
            # A band's body, then a short dim valley that hands over to the next.
            body = 0.5 + 0.5 * math.cos(math.pi * clamp01((abs(f - 0.42) - 0.18) / 0.40))
            mix = smoothstep(0.62, 1.0, f)
            c = tuple(p + (q - p) * mix for p, q in zip(a, b))
            k2 = 0.42 + 0.58 * body
            s = 0.90 + 0.22 * sheen[i]
            c = tuple(g + (cc - g) * k2 for g, cc in zip(gap, c))
            pixels.append((c[0] * s, c[1] * s, c[2] * s))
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
    # Jagged bolts by midpoint displacement, anti-aliased, across the whole
    # width and wrapping, so that the texture tiles both ways.
    glow = [0.0] * (N * N)
    core = [0.0] * (N * N)

    def segment(x0, y0, x1, y1, width, strength):
        lo_x, hi_x = int(min(x0, x1) - 10), int(max(x0, x1) + 10)
        lo_y, hi_y = int(min(y0, y1) - 10), int(max(y0, y1) + 10)
        vx, vy = x1 - x0, y1 - y0
        ll = vx * vx + vy * vy or 1e-9
        for py in range(lo_y, hi_y + 1):
            for px in range(lo_x, hi_x + 1):
                cx, cy = px + 0.5, py + 0.5
                t = clamp01(((cx - x0) * vx + (cy - y0) * vy) / ll)
                dx, dy = cx - (x0 + t * vx), cy - (y0 + t * vy)
                d = math.sqrt(dx * dx + dy * dy)
                j = (py % N) * N + px % N
                g = strength * math.exp(-d * d / (2 * (2.2 + 3 * width) ** 2))
                if g > glow[j]:
                    glow[j] = g
                c = strength * clamp01(width + 0.5 - d)
                if c > core[j]:
                    core[j] = c

    def bolt(points, width, strength, depth):
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            segment(x0, y0, x1, y1, width, strength)
        if depth < 2:
            for _ in range(rng.randrange(1, 4)):
                k = rng.randrange(1, len(points) - 2)
                x, y = points[k]
                length = rng.uniform(30, 80)
                direction = 1 if rng.random() < 0.5 else -1
                angle = rng.uniform(-0.9, 0.9)
                end = (x + direction * length * math.cos(angle), y + length * math.sin(angle))
                bolt(jagged((x, y), end, 0.35), width * 0.55, strength * 0.65, depth + 1)

    def jagged(a, b, rough):
        pts = [a, b]
        spread = math.hypot(b[0] - a[0], b[1] - a[1]) * rough
        while spread > 1.2:
            out = [pts[0]]
            for p, q in zip(pts, pts[1:]):
                mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
                nx, ny = -(q[1] - p[1]), q[0] - p[0]
                ln = math.hypot(nx, ny) or 1
                o = rng.uniform(-0.5, 0.5) * spread
                out += [(mx + nx / ln * o, my + ny / ln * o), q]
            pts = out
            spread *= 0.5
        return pts

    for start, width in ((28, 1.3), (85, 0.8), (150, 1.1), (212, 0.7)):
        y = start + rng.uniform(-14, 14)
        # Across the whole width and back to the same height: the bolts tile.
        bolt(jagged((0.0, y), (float(N), y), 0.3), width, 1.0, 0)
    haze = gradient_fbm(rng, base=2, octaves=4)
    pixels = []
    for i in range(N * N):
        g, c = glow[i], core[i]
        h = clamp01(haze[i] + 0.3) * 0.05
        pixels.append((0.5 * g + c + h * 0.6, 0.18 * g + 0.92 * c + h * 0.15, 0.95 * g + c + h))
    return pixels


def plasma(rng):
    # Warped twice over: fire-like tongues and swirls.
    q1 = gradient_fbm(rng, base=2, octaves=5)
    q2 = gradient_fbm(rng, base=2, octaves=5)
    r1 = warp(gradient_fbm(rng, base=2, octaves=5), q1, q2, 70)
    r2 = warp(gradient_fbm(rng, base=2, octaves=5), q2, q1, 70)
    f = warp(gradient_fbm(rng, base=3, octaves=6), r1, r2, 90)
    stops = [(0.0, (0.02, 0.05, 0.25)), (0.25, (0.10, 0.35, 0.95)), (0.42, (0.10, 0.80, 0.35)),
             (0.6, (1.0, 0.92, 0.20)), (0.8, (1.0, 0.45, 0.05)), (1.0, (1.0, 0.95, 0.85))]
    pixels = []
    for i in range(N * N):
        v = clamp01(f[i] * 1.5 + 0.5)
        c = palette(stops, v)
        k = 0.55 + 0.6 * clamp01(abs(r1[i]) * 2.5)
        pixels.append((c[0] * k, c[1] * k, c[2] * k))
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


def textures():
    """(resource identifier, maker) of every texture. Each is seeded by its
    place here, so a texture added at the end leaves the others as they
    were; the scene finds them by identifier."""
    return [
        (1115, clouds_over_mountains),
        (1119, white_nebula),
        (159, three_bands),
        (1142, deep_blue_marble),
        (1143, lightning),
        (1117, plasma),
        (1108, liquid_red),
        (1146, multi_marble),
        (1134, lambda rng: sprite(rng, (0.75, 0.85, 1.0), spikes=1.2, ring=(0.62, 0.08))),
        (1135, lambda rng: sprite(rng, (1.0, 1.0, 1.0), spikes=0.9, spike_count=6,
                                  glow_colour=(1.0, 0.1, 0.05), glow=0.9)),
        (1136, lambda rng: sprite(rng, (1.0, 0.92, 0.75), ring=(0.55, 0.1))),
        (156, lambda rng: sprite(rng, (0.9, 0.75, 1.0), rays=1.0, ground=(0.22, 0.02, 0.03))),
    ]


def make_textures():
    """(identifier, RGB bytes) of every texture."""
    return [(ident, to_bytes(make(random.Random(1000 + place))))
            for place, (ident, make) in enumerate(textures())]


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
    lines += ['}', '', 'namespace zenlith {', '', 'namespace {', '',
              'const EmbeddedTexture kList[] = {']
    for ident, _ in paths:
        lines.append(f'    {{{ident}, zenlith_texture_{ident}, zenlith_texture_{ident}_end}},')
    lines += ['};', '', '}  // namespace', '',
              'const std::span<const EmbeddedTexture> kEmbeddedTextures(kList);', '',
              '}  // namespace zenlith', '']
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
    for ident, data in make_textures():
        assert len(data) == N * N * 3
        path = os.path.abspath(os.path.join(out, f'texture_{ident}.rgb'))
        write(path, data)
        paths.append((ident, path))
    write(os.path.join(out, 'bitmap_152.bmp'),
          bmp_bytes(170, 131, small_starfield(170, 131, random.Random(152))))
    write(os.path.join(out, 'zenlith2.ico'), ico_bytes(32, icon_pixels(32)))
    write(os.path.join(out, 'textures.rc'),
          ''.join(f'{ident} TEXTURE "texture_{ident}.rgb"\n' for ident, _ in paths))
    if len(argv) == 4:
        write(argv[3], embed_source(paths))


if __name__ == '__main__':
    main(sys.argv)
