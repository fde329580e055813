#!/usr/bin/env python3
"""Operating points and transfer-curve figures of the four preamp stages, solved from the triode equations of
Dempwolf and Zoelzer (DAFx 2011, their 12AX7 constants) and the common-cathode stage equations.

Prints the figures of tests/engine/TriodeStageTableTest.cpp (stageFigures): the quiescent cathode current and
voltage with the grid at 0 V, the plate voltage at 0 V input, the plate swing at -12 V and +12 V input, the
slope at 0 V (V/V) and the change of grid current at +12 V. The cathode resistor is taken as fully bypassed: the
cathode stays at its quiescent voltage. Roots by bisection to the last bit, so no package is needed.
"""
import math

G, MU, GAMMA, C = 0.002242, 103.2, 1.26, 3.4
GG, XI, CG, IG0 = 0.0006177, 1.314, 9.901, 8.025e-08
SUPPLY = 330.0
STAGES = [("V1", 100e3, 1.5e3, 68e3), ("V2", 100e3, 1.5e3, 220e3), ("V3", 180e3, 3.3e3, 100e3),
          ("V4", 120e3, 1.8e3, 100e3)]         # plate, cathode and grid resistors in ohms
STEP = 24.0 / 8192.0                            # the table's input step, for the slope at 0 V


def soft_plus(w):
    return w if w > 30.0 else math.log1p(math.exp(w))


def cathode_current(plate_to_cathode, grid_to_cathode):
    drive = soft_plus(C * (plate_to_cathode / MU + grid_to_cathode)) / C
    return G * drive ** GAMMA if drive > 0.0 else 0.0


def grid_current(grid_to_cathode):
    return GG * (soft_plus(CG * grid_to_cathode) / CG) ** XI + IG0


def root(f, lo, hi):
    """A root of an increasing f between lo and hi, halved until the interval stops shrinking."""
    while True:
        mid = 0.5 * (lo + hi)
        if mid in (lo, hi):
            return mid
        if f(mid) > 0.0:
            hi = mid
        else:
            lo = mid


def stage(plate_ohms, cathode_ohms, grid_ohms, input_volts, cathode_volts):
    grid = root(lambda g: grid_current(g - cathode_volts) * grid_ohms + g - input_volts, min(input_volts, -50.0) - 1.0,
                input_volts)
    gk = grid - cathode_volts
    ig = grid_current(gk)
    plate = root(lambda v: (cathode_current(v - cathode_volts, gk) - ig) * plate_ohms + v - SUPPLY, -100.0, SUPPLY + 100.0)
    return plate, ig


if __name__ == "__main__":
    for name, rp, rk, rg in STAGES:
        current = root(lambda i: i - cathode_current(SUPPLY - i * (rp + rk), -i * rk), 0.0, SUPPLY / (rp + rk))
        vk = current * rk
        rest_plate, rest_grid = stage(rp, rk, rg, 0.0, vk)
        low = stage(rp, rk, rg, -12.0, vk)[0] - rest_plate
        high_plate, high_grid = stage(rp, rk, rg, 12.0, vk)
        slope = (stage(rp, rk, rg, STEP, vk)[0] - stage(rp, rk, rg, -STEP, vk)[0]) / (2 * STEP)
        print("%s: current %.6e A, cathode %.4f V, plate %.3f V, swing %.3f V .. %.3f V, slope %.2f, grid %.4g A"
              % (name, current, vk, rest_plate, low, high_plate - rest_plate, slope, high_grid - rest_grid))
