#!/usr/bin/env python3
"""The whole cabinet's response (speaker voice, cabinet body, microphone voice), 48 kHz, microphone at the centre
of the cone and touching it, where the placement adds nothing.

Prints the spot values of tests/engine/AmpEngineCabinetTest.cpp (SpotValuesOfTheWholeCabinet) and the 1x12 figures
at 500 Hz, 1 kHz and 2 kHz that tests/processor/IrImportTest.cpp holds for the level reference.
The rows are typed from the cabinet's filter tables: speakers Green, Cream, Black with their gains; bodies Direct,
1x12 Open, 2x12 Open, 4x12 Closed; microphones Dynamic, Condenser, Ribbon.
"""
from cookbook import cascade_db

SPEAKERS = [
    ([], 0.0),
    ([("lowShelf", 40.0, 0.41, 3.5), ("peak", 2300.0, 1.38, -2.9), ("peak", 5800.0, 3.22, 0.8),
      ("highShelf", 3600.0, 0.8, 5.4)], 0.2),
    ([("lowShelf", 180.0, 0.76, -3.3), ("peak", 2700.0, 1.23, 3.2), ("peak", 4900.0, 1.84, 3.5)], -0.5),
]
BODIES = [
    [],
    [("highPass", 85.0, 0.8, 0.0), ("peak", 110.0, 1.2, 2.0), ("peak", 2400.0, 1.5, 3.0), ("peak", 4200.0, 3.0, -5.0),
     ("lowPass", 5200.0, 0.9, 0.0), ("lowPass", 7000.0, 0.6, 0.0)],
    [("highPass", 75.0, 0.8, 0.0), ("peak", 120.0, 1.0, 3.0), ("peak", 2000.0, 1.2, 2.5), ("peak", 3600.0, 2.5, -4.0),
     ("lowPass", 4800.0, 1.0, 0.0), ("lowPass", 6500.0, 0.6, 0.0)],
    [("highPass", 65.0, 1.0, 0.0), ("peak", 105.0, 1.0, 5.0), ("peak", 1600.0, 1.0, -2.0), ("peak", 2800.0, 1.4, 3.0),
     ("lowPass", 4600.0, 1.1, 0.0), ("lowPass", 6000.0, 0.6, 0.0)],
]
MICS = [
    [("peak", 5000.0, 1.2, 3.0), ("peak", 200.0, 0.8, -1.0)],
    [("lowShelf", 80.0, 1.0, 7.0), ("peak", 5030.0, 0.3, -1.0), ("highShelf", 7650.0, 1.0, 3.1)],
    [("lowShelf", 150.0, 0.8, 3.0), ("highShelf", 3000.0, 0.8, -4.0), ("lowPass", 9000.0, 0.7, 0.0)],
]
RATE = 48000.0
PROBES = [50, 100, 200, 500, 1000, 2000, 3000, 5000, 8000, 12000]
CASES = [(1, 0, 0), (2, 1, 1), (3, 2, 2), (3, 0, 0), (1, 1, 0)]     # cab, speaker, microphone


def cabinet_db(cab, speaker, mic, hz):
    rows, gain_db = SPEAKERS[speaker]
    return cascade_db(rows, hz, RATE) + gain_db + cascade_db(BODIES[cab], hz, RATE) + cascade_db(MICS[mic], hz, RATE)


if __name__ == "__main__":
    for cab, speaker, mic in CASES:
        values = ", ".join("%.2f" % cabinet_db(cab, speaker, mic, hz) for hz in PROBES)
        print("cab %d speaker %d mic %d: { %s }" % (cab, speaker, mic, values))
    print("1x12 Open, Green, Dynamic at 500, 1000, 2000 Hz: %s"
          % ", ".join("%.2f" % cabinet_db(1, 0, 0, hz) for hz in (500, 1000, 2000)))
