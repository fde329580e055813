#!/usr/bin/env python3
"""Reverberation time of the plate at its three decay settings, from a plain simulation of Dattorro's tank
("Effect Design, Part 1", JAES 1997) at his 29761 Hz design rate, with the plate's departures from the paper:
12 ms pre-delay less 4 samples of rack latency, damping 1 - 0.35, second decay diffusion 0.5; the tank's two
modulated allpasses swing 16 samples at 0.8 Hz in opposite directions, read with linear interpolation.

Prints the figures of tests/engine/PlateReverbTest.cpp (DecayTimeFollowsTheDecayKnob): a unit impulse in, the
Schroeder energy decay of both outputs from -5 dB to -35 dB, doubled. Takes a few seconds per setting.
"""
import math

RATE = 29761.0
DIFFUSERS = [(142, 0.75), (107, 0.75), (379, 0.625), (277, 0.625)]
HALVES = [(672, 4453, 1800, 3720), (908, 4217, 2656, 3163)]     # decay diffusion 1, delay, decay diffusion 2, delay
TAPS = [[(266, 2974), 1913, 1996, 1990, 187, 1066], [(353, 3627), 1228, 2673, 2111, 335, 121]]
BANDWIDTH, DAMPING = 0.9995, 0.65


class Line:
    def __init__(self, length):
        self.data, self.at = [0.0] * (length + 18), 0

    def back(self, n):
        return self.data[(self.at - n) % len(self.data)]

    def write(self, x):
        self.data[self.at] = x

    def step(self):
        self.at = (self.at + 1) % len(self.data)


def allpass(line, length, g, x):
    d = line.back(length)
    v = x + g * d
    line.write(v)
    return d - g * v


def impulse_response(decay, seconds=12.0):
    pre_delay = round(0.012 * RATE) - 4
    pre, diffusers = Line(pre_delay), [Line(n) for n, _ in DIFFUSERS]
    tank = [[Line(n) for n in half] for half in HALVES]
    damp, band = [0.0, 0.0], 0.0
    out = []
    for n in range(int(seconds * RATE)):
        taps = []
        for own in (0, 1):
            other = 1 - own
            (a, b), c, d, e, f, g = TAPS[own]
            o, m = tank[other], tank[own]
            taps.append(0.6 * (o[1].back(a) + o[1].back(b) - o[2].back(c) + o[3].back(d)
                               - m[1].back(e) - m[2].back(f) - m[3].back(g)))
        out.append(taps[0] ** 2 + taps[1] ** 2)
        pre.write(1.0 if n == 0 else 0.0)
        band += (pre.back(pre_delay) - band) * BANDWIDTH
        w = band
        for line, (length, gain) in zip(diffusers, DIFFUSERS):
            w = allpass(line, length, gain, w)
        excursion = 16.0 * math.sin(2 * math.pi * 0.8 * n / RATE)
        returns = [tank[h][3].back(HALVES[h][3]) for h in (0, 1)]
        for h in (0, 1):
            lines, lengths = tank[h], HALVES[h]
            x = w + decay * returns[1 - h]
            delay = lengths[0] + (excursion if h == 0 else -excursion)
            whole = int(delay)
            d = lines[0].back(whole) + (lines[0].back(whole + 1) - lines[0].back(whole)) * (delay - whole)
            v = x - 0.7 * d
            lines[0].write(v)
            lines[1].write(d + 0.7 * v)
            damp[h] += (lines[1].back(lengths[1]) - damp[h]) * DAMPING
            lines[3].write(allpass(lines[2], lengths[2], 0.5, decay * damp[h]))
        for line in [pre] + diffusers + tank[0] + tank[1]:
            line.step()
    return out


def rt60(energy):
    remaining, total = [], 0.0
    for e in reversed(energy):
        total += e
        remaining.append(total)
    remaining.reverse()
    at5 = next(n for n, r in enumerate(remaining) if 10 * math.log10(r / remaining[0]) <= -5.0)
    at35 = next(n for n, r in enumerate(remaining) if 10 * math.log10(r / remaining[0]) <= -35.0)
    return 2.0 * (at35 - at5) / RATE


if __name__ == "__main__":
    for decay in (0.25, 0.54, 0.83):
        print("decay %.2f: RT60 %.2f s" % (decay, rt60(impulse_response(decay))))
