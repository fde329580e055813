#!/usr/bin/env python3
"""The microphone placement's three first-order sections and its loudness-matched gain, from the placement formulas.

Prints the gains and responses of tests/engine/MicModelTest.cpp (DesignsMatchTheReferenceResponses), 48 kHz.
Position p is 0..20 cm off the cone's centre, distance d is 5..35 cm back; the reference position is the centre at
5 cm, except for the dynamic, whose own voice already holds its first 10 cm off centre. The sections are the
off-axis treble loss, the proximity bass and (not on the closed 4x12) the open back's low end, each an analog
(s + zero)/(s + pole) shelf through the bilinear transform with both corners prewarped.
"""
import cmath
import math

RATE = 48000.0
SPEED_OF_SOUND = 343.0
OFF_AXIS_CORNER_HZ = 1597.0
PROXIMITY = {"dynamic": 2.0, "condenser": 2.5, "ribbon": 1.0}
# The loudness weights by frequency that the gain holds level over.
WEIGHTS = [(50, 0.0003422), (71, 0.008674), (101, 0.04611), (143, 0.128), (203, 0.3254), (288, 0.3162),
           (409, 0.6591), (580, 0.6971), (823, 1.0), (1168, 0.8813), (1657, 0.7082), (2351, 0.4246),
           (3336, 0.1722), (4733, 0.04467), (6716, 0.0091), (9529, 0.0002227)]
PROBES = [20.0, 100.0, 1000.0, 5000.0, 10000.0]
CASES = [("condenser", 0.0, 1.0, "open"), ("dynamic", 1.0, 0.0, "open"), ("dynamic", 1.0, 1.0, "open"),
         ("ribbon", 0.5, 0.5, "closed")]


def prewarped(radians_per_second):
    c = 2.0 * RATE
    return c * math.tan(min(math.pi / 2 - math.pi / 10000, radians_per_second / c))


def bilinear(zero_gain, zero, pole):
    """(zero_gain s + zero) / (s + pole) as (b0, b1, a1)."""
    c = 2.0 * RATE
    return ((zero_gain * c + zero) / (c + pole), (zero - zero_gain * c) / (c + pole), (pole - c) / (c + pole))


def placement(mic, position, distance, back):
    p, d = position * 20.0, distance * 30.0 + 5.0
    m = min(p, 10.0) if mic == "dynamic" else 0.0
    sections = []
    r2, ref2 = d * d + p * p, m * m + 25.0
    q, q_ref = p * p / r2, m * m / ref2
    if q > 0.0:
        w_a = prewarped(2 * math.pi * OFF_AXIS_CORNER_HZ / q)
        level = w_a / prewarped(2 * math.pi * OFF_AXIS_CORNER_HZ / q_ref) if q_ref > 0.0 else 0.0
        sections.append(bilinear(level, w_a, w_a))
    big_r, big_d, h = math.sqrt(r2), math.sqrt(ref2), PROXIMITY[mic]
    sections.append(bilinear(1.0, prewarped(SPEED_OF_SOUND / ((big_r + 11.3) * 0.01 * h)),
                             prewarped(SPEED_OF_SOUND / ((big_d + 11.3) * 0.01 * h))))
    if back == "open":
        sections.append(bilinear(1.0, prewarped(SPEED_OF_SOUND / (big_r * 0.01 + 0.45)),
                                 prewarped(SPEED_OF_SOUND / (big_d * 0.01 + 0.45))))
    return sections


def response(sections, hz):
    z1 = cmath.exp(-1j * 2 * math.pi * hz / RATE)
    h = 1.0
    for b0, b1, a1 in sections:
        h *= (b0 + b1 * z1) / (1 + a1 * z1)
    return h


def loudness_gain(sections):
    total = sum(w for _, w in WEIGHTS)
    weighted = sum(w * abs(response(sections, hz)) ** 2 for hz, w in WEIGHTS)
    return math.sqrt(total / weighted)


if __name__ == "__main__":
    for mic, position, distance, back in CASES:
        sections = placement(mic, position, distance, back)
        gain = loudness_gain(sections)
        values = ", ".join("%.3f" % (20 * math.log10(gain * abs(response(sections, hz)))) for hz in PROBES)
        print("%-9s position %.1f distance %.1f %s back: gain %.5f, { %s }" % (mic, position, distance, back, gain, values))
