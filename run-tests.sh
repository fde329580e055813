#!/usr/bin/env bash
# Builds what is out of date and runs the whole test suite; the editor and host tests get a virtual display.
set -euo pipefail
cd "$(dirname "$0")"

[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" ctest --test-dir build --output-on-failure -j "$(nproc)"
