"""The Audio EQ Cookbook biquads (R. Bristow-Johnson) and their responses, written from the cookbook itself.

Shared by the reference scripts beside it; plain Python 3, no packages. A row is (type, hz, q_or_slope, gain_db)
with the shelves taking the slope S, as the engine's filter tables are written.
"""
import cmath
import math


def design(row, rate):
    kind, hz, q, gain_db = row
    if kind is None or hz <= 0.0:
        return (1.0, 0.0, 0.0, 0.0, 0.0)
    w0 = 2.0 * math.pi * min(hz, 0.45 * rate) / rate
    a = 10.0 ** (gain_db / 40.0)
    c, s = math.cos(w0), math.sin(w0)
    if kind in ("highPass", "lowPass"):
        alpha = s / (2.0 * q)
        if kind == "highPass":
            b = ((1 + c) / 2, -(1 + c), (1 + c) / 2)
        else:
            b = ((1 - c) / 2, 1 - c, (1 - c) / 2)
        den = (1 + alpha, -2 * c, 1 - alpha)
    elif kind == "peak":
        alpha = s / (2.0 * q)
        b = (1 + alpha * a, -2 * c, 1 - alpha * a)
        den = (1 + alpha / a, -2 * c, 1 - alpha / a)
    else:
        alpha = s / 2.0 * math.sqrt((a + 1 / a) * (1 / q - 1) + 2)
        k = 2 * math.sqrt(a) * alpha
        if kind == "lowShelf":
            b = (a * ((a + 1) - (a - 1) * c + k), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - k))
            den = ((a + 1) + (a - 1) * c + k, -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - k)
        else:
            b = (a * ((a + 1) + (a - 1) * c + k), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - k))
            den = ((a + 1) - (a - 1) * c + k, 2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - k)
    return (b[0] / den[0], b[1] / den[0], b[2] / den[0], den[1] / den[0], den[2] / den[0])


def response(coefficients, hz, rate):
    b0, b1, b2, a1, a2 = coefficients
    z1 = cmath.exp(-1j * 2.0 * math.pi * hz / rate)
    return (b0 + b1 * z1 + b2 * z1 * z1) / (1 + a1 * z1 + a2 * z1 * z1)


def cascade_db(rows, hz, rate):
    h = 1.0
    for row in rows:
        h *= response(design(row, rate), hz, rate)
    return 20.0 * math.log10(abs(h))
