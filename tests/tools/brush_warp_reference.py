#!/usr/bin/env python3
"""The chorus brush's two layers for a small synthetic brush and mask, computed in double precision straight from
the warp's formulas. Prints one line per layer pixel: layer, column, row, then alpha, red, green, blue."""
import math
import sys

W, H = 24, 16
RECT = (100.0, 50.0, 24.0, 16.0)
PIVOT = (112.0, 90.0)
LIP_RADIUS, HALF_WIDTH, SIZE = 30.0, 2.0, 1.5
LIP_INSET, TIP_OFFSET, BEND_GAIN, SPREAD, STALK_LENGTH, FRONT_WIDTH = -0.3, 0.0, 0.55, 6.0, 2.0, 1.5
BACKING = (11.0, 8.0, 6.0, 191.0)


def brush_pixel(i, j):
    return (40 + 8 * i, 30 + 10 * j, 200 - 5 * i, 255)


def mask_pixel(i, j):
    a = 0 if (i + j) % 7 == 0 else 128 + (i * 5 + j * 3) % 128
    r = int(a * ((i * 3 + j) % 10) / 9.0)
    return (r, 0, 0, a)


def clamp01(x):
    return min(max(x, 0.0), 1.0)


def s(x):
    return (3.0 - 2.0 * x) * x * x


def lum(c):
    return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]


def bilinear(pixels, w, h, x, y):
    u = min(max(w * x / RECT[2] - 0.5, 0.0), w - 1.001)
    v = min(max(h * y / RECT[3] - 0.5, 0.0), h - 1.001)
    i0, j0 = int(math.floor(u)), int(math.floor(v))
    i1, j1 = min(i0 + 1, w - 1), min(j0 + 1, h - 1)
    fu, fv = u - i0, v - j0
    out = []
    for k in range(4):
        top = pixels(i0, j0)[k] * (1 - fu) + pixels(i1, j0)[k] * fu
        bottom = pixels(i0, j1)[k] * (1 - fu) + pixels(i1, j1)[k] * fu
        out.append(top * (1 - fv) + bottom * fv)
    return out


def add(a, b): return (a[0] + b[0], a[1] + b[1])
def sub(a, b): return (a[0] - b[0], a[1] - b[1])
def mul(a, k): return (a[0] * k, a[1] * k)
def dot(a, b): return a[0] * b[0] + a[1] * b[1]


def store(v):
    return int(min(max(v + 0.5, 0.0), 255.0))


def layers(a, theta):
    reach = LIP_RADIUS + TIP_OFFSET * SIZE
    tip = add(PIVOT, mul((math.sin(a), -math.cos(a)), reach))
    lag_tip = add(PIVOT, mul((math.sin(theta), -math.cos(theta)), reach))
    stalk = (-STALK_LENGTH * SIZE * math.sin(a), STALK_LENGTH * SIZE * math.cos(a))
    across = (math.cos(a), math.sin(a))
    along = (math.sin(a), -math.cos(a))
    bend = BEND_GAIN * HALF_WIDTH
    width1 = width2 = SPREAD * SIZE
    stretch = 1.35

    lag = sub(tip, lag_tip)
    g = math.hypot(*lag)
    if g > 4.5 * SIZE:
        lag = mul(lag, 4.5 * SIZE / g)
    lag_base = sub(tip, lag)
    swing = min(g / (3 * SIZE), 1.0) * bend * 0.7
    stalk_sq = max(dot(stalk, stalk), 0.0001)

    def pull(point, base, amount):
        t = clamp01(dot(sub(point, base), stalk) / stalk_sq)
        c = add(base, mul(stalk, t))
        d = sub(point, c)
        p = dot(d, across)
        q = dot(d, along) * stretch
        r = math.hypot(p, q)
        rp = r - amount * math.exp(-r * r / (width1 * width1))
        shade = clamp01(rp / (2.5 * SIZE)) * 0.45 + 0.55
        keep = clamp01((0.3 * SIZE + rp) / (0.6 * SIZE))
        moved = None
        if rp > 0 and r >= 0.0001:
            moved = add(add(c, mul(across, p * rp / r)), mul(along, q * rp / r / stretch))
        return moved, shade, keep

    back = {}
    for j in range(H):
        for i in range(W):
            px, py = (i + 0.5) * RECT[2] / W, (j + 0.5) * RECT[3] / H
            m_red, _, _, m_alpha = bilinear(mask_pixel, W, H, px, py)
            if m_alpha <= 0:
                back[i, j] = (0, 0, 0, 0)
                continue
            x = (RECT[0] + px, RECT[1] + py)
            if bend <= 0:
                x1, shade, keep = x, 1.0, 1.0
            else:
                moved, shade, keep = pull(x, tip, bend)
                x1 = moved if moved is not None else x
            keep2 = 1.0
            if swing > 0:
                moved, shade2, keep2 = pull(x1, lag_base, swing)
                shade = min(shade, shade2)
                if moved is not None:
                    x1 = moved
            e = sub(x1, tip)
            x1 = sub(x1, mul(lag, math.exp(-dot(e, e) / (width2 * width2))))
            keep *= keep2
            f = clamp01(m_red / m_alpha)
            x1 = add(x, mul(sub(x1, x), f))
            shade = 1 - (1 - shade) * f
            keep = 1 - (1 - keep) * f
            c = bilinear(brush_pixel, W, H, x1[0] - RECT[0], x1[1] - RECT[1])
            m = m_alpha / 255.0
            backing_alpha = BACKING[3] / 255.0
            k1 = m * keep * shade
            k2 = m * (1 - keep) * backing_alpha
            back[i, j] = (store(c[0] * k1 + BACKING[0] * k2), store(c[1] * k1 + BACKING[1] * k2),
                          store(c[2] * k1 + BACKING[2] * k2), store(((1 - keep) * backing_alpha + keep) * m * 255))

    def back_pixel(i, j):
        return back[i, j]

    lip = add(PIVOT, mul((math.sin(a), -math.cos(a)), LIP_RADIUS + LIP_INSET * SIZE))
    S, hw = SIZE, HALF_WIDTH
    front = {}
    for j in range(H):
        for i in range(W):
            lx, ly = (i + 0.5) * RECT[2] / W, (j + 0.5) * RECT[3] / H
            x = (RECT[0] + lx, RECT[1] + ly)
            e = sub(x, lip)
            l = dot(e, across)
            m = abs(l)
            o = dot(e, along)
            if m > hw + S or o < -FRONT_WIDTH * S or o > 12 * S:
                front[i, j] = (0, 0, 0, 0)
                continue
            colour, alpha = [0.0, 0.0, 0.0], 0.0
            if m < hw + 0.1 * S and -0.6 * S <= o < 3 * S:
                A = s(clamp01((hw + 0.1 * S - m) / (0.5 * S))) * (0.85 * (1 - max(0.0, o) / (3 * S)) ** 2) \
                    * s(clamp01((o + 0.6 * S) / (0.6 * S)))
                colour, alpha = [11 * A, 8 * A, 6 * A], A
            mA = bilinear(mask_pixel, W, H, lx, ly)[3] / 255.0
            if mA > 0:
                dm = m - hw
                if -1.2 * S < dm < 0.5 * S and o >= 0:
                    sign = -1.0 if l < 0 else 1.0
                    q = add(x, mul(across, 1.8 * S * sign))
                    C = bilinear(back_pixel, W, H, q[0] - RECT[0], q[1] - RECT[1])
                    Q = s(clamp01((lum(C) - 40) / 90)) * 0.85 + 0.15
                    R, _, _, Am = bilinear(mask_pixel, W, H, q[0] - RECT[0], q[1] - RECT[1])
                    at = s(clamp01((R / Am - 0.5) * 2)) if Am > 0 else 0.0
                    J = s(clamp01((dm + 1.2 * S) / (1.2 * S))) * s(clamp01((0.5 * S - dm) / (0.5 * S))) \
                        * s(clamp01(o / S)) * (mA * 0.9) * Q * at
                    colour = [0.9 * C[k] * J + (1 - J) * colour[k] for k in range(3)]
                    alpha = (1 - J) * alpha + J
                if m < hw + 0.5 * S and -FRONT_WIDTH * S < o < 3.9 * S:
                    B = o + FRONT_WIDTH * S
                    base = sub(x, mul(along, B))
                    samples = [bilinear(back_pixel, W, H, p[0] - RECT[0], p[1] - RECT[1])
                               for p in (base, sub(base, mul(across, 0.2 * S)), add(base, mul(across, 0.2 * S)))]
                    C0, Cm, Cp = samples
                    G = [0.5 * C0[k] + 0.25 * (Cm[k] + Cp[k]) for k in range(3)]
                    w = 0.5 * s(clamp01((lum(C0) - 40) / 90)) + 0.25 * (s(clamp01((lum(Cm) - 40) / 90))
                                                                        + s(clamp01((lum(Cp) - 40) / 90)))
                    P = s(clamp01(((0.9 * w + 0.3) * 2.5 * S - o) / (0.9 * S))) * s(clamp01(B / (FRONT_WIDTH * S))) \
                        * s(clamp01((hw + 0.5 * S - m) / (0.8 * S))) * (mA * 0.95) * (0.65 * w + 0.35)
                    colour = [(1 - P) * colour[k] + P * G[k] for k in range(3)]
                    alpha = (1 - P) * alpha + P
            front[i, j] = (store(colour[0]), store(colour[1]), store(colour[2]), store(alpha * 255))
    return back, front


def main():
    a, theta = float(sys.argv[1]), float(sys.argv[2])
    back, front = layers(a, theta)
    out = []
    for layer, pixels in ((0, back), (1, front)):
        for (i, j), (r, g, b, al) in sorted(pixels.items()):
            out.append("%d %d %d %d %d %d %d" % (layer, i, j, al, r, g, b))
    print("\n".join(out))


if __name__ == "__main__":
    main()
