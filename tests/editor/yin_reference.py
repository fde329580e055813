#!/usr/bin/env python3
"""Prints aubio's YIN pitch (buffer 8192, hop 1024, tolerance 0.15) of raw 48 kHz float32 files.

Each argument is PATH:START:END; the median pitch over the frames that start between START and END seconds is
printed, one line per file in argument order (0 when no frame found a pitch).
"""
import sys

import aubio
import numpy

RATE, BUFFER, HOP = 48000, 8192, 1024

for argument in sys.argv[1:]:
    path, start, end = argument.rsplit(":", 2)
    samples = numpy.fromfile(path, dtype=numpy.float32)
    detector = aubio.pitch("yin", BUFFER, HOP, RATE)
    detector.set_unit("Hz")
    detector.set_tolerance(0.15)
    found = []
    for first in range(0, len(samples) - HOP + 1, HOP):
        hz = float(detector(samples[first:first + HOP])[0])
        if float(start) <= first / RATE <= float(end) and hz > 0.0:
            found.append(hz)
    print(repr(float(numpy.median(found))) if found else "0")
