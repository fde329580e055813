#!/usr/bin/env bash
# Builds the engine, processor, presets and editor tests with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them, then runs the threaded processor tests and the tuner's audio-thread test under ThreadSanitizer. Each
# sanitizer has a build tree of its own (build-asan, build-tsan); the programs the build runs are not sanitized
# (cmake/Sanitizers.cmake).
set -euo pipefail
cd "$(dirname "$0")"

# The editor tests draw; like the main suite they get a virtual display. The script may have been started as
# "bash run-sanitizer-tests.sh", so it is run again through bash by its full path.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" bash "$PWD/$(basename "$0")" "$@"
fi

jobs="$(nproc)"
suppressions="$PWD/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$suppressions/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

configure() {  # directory sanitizers
    [ -f "$1/build.ninja" ] || cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNFELL_SANITIZER="$2"
}

# Runs one test program split into shards that run at once; shows the log of every shard that fails.
run_sharded() {  # shards program [gtest arguments...]
    local shards=$1 program=$2
    shift 2
    local logs
    logs="$(mktemp -d)"
    local pids=()
    for ((shard = 0; shard < shards; ++shard)); do
        GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$program" "$@" >"$logs/$shard.log" 2>&1 &
        pids+=($!)
    done
    local failed=0
    for ((shard = 0; shard < shards; ++shard)); do
        if ! wait "${pids[$shard]}"; then
            failed=1
            echo "---- $(basename "$program") shard $shard of $shards failed:"
            cat "$logs/$shard.log"
        fi
    done
    rm -rf "$logs"
    [ $failed = 0 ] && echo "$(basename "$program")${*:+ $*}: passed under the sanitizer"
    return $failed
}

configure build-asan address,undefined
configure build-tsan thread

# Each build waits mostly on one large JUCE unit, so the two run side by side.
logs="$(mktemp -d)"
cmake --build build-asan --target tarnfell_engine_tests tarnfell_processor_tests tarnfell_presets_tests \
    tarnfell_editor_tests tarnfell_editor_screen_tests tarnfell_pitch_tracker_tests >"$logs/asan.log" 2>&1 &
asan=$!
cmake --build build-tsan --target tarnfell_processor_tests tarnfell_pitch_tracker_tests >"$logs/tsan.log" 2>&1 &
tsan=$!
built=0
wait $asan || { built=1; cat "$logs/asan.log"; }
wait $tsan || { built=1; cat "$logs/tsan.log"; }
rm -rf "$logs"
[ $built = 0 ] || exit 1

status=0
for program in engine/tarnfell_engine_tests processor/tarnfell_processor_tests presets/tarnfell_presets_tests \
               editor/tarnfell_editor_tests editor/tarnfell_pitch_tracker_tests; do
    run_sharded "$jobs" "build-asan/tests/$program" || status=1
done
# Windows, the focus and the pointer of the one display are shared: the on-screen cases run in one process.
run_sharded 1 build-asan/tests/editor/tarnfell_editor_screen_tests || status=1

# The tests whose work crosses threads: an audio thread against the message thread, the import worker, the
# convolution's own loading thread, and the tuner's capture read while the audio thread writes it.
run_sharded "$jobs" build-tsan/tests/processor/tarnfell_processor_tests \
    --gtest_filter='PresetMuteHandshake.*:SessionState.*:IrImport.*:IrFiles.*:IrMode.*:ConvolutionSlot.*:RealTimeSafety.*' \
    || status=1
run_sharded 1 build-tsan/tests/editor/tarnfell_pitch_tracker_tests --gtest_filter='*AudioThread*' || status=1

exit $status
