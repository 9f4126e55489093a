#!/usr/bin/env bash
# Fresh machine: install dependencies and run every test in three builds: AddressSanitizer
# with UndefinedBehaviorSanitizer (every suite), ThreadSanitizer (the threaded suites), and
# the Release build setup.sh makes (the product's bundle in Ardour's scanner, session and
# GUI, the script JIT's suite, and every benchmark compiled and linked).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/install-deps.sh"

# Each step's time, for the log: the whole command must fit a small CI machine.
STEP_START=$SECONDS
step() {
  echo "== $1 (after $(((SECONDS - STEP_START) / 60)) min $(((SECONDS - STEP_START) % 60)) s)"
}
trap 'step "end"' EXIT

# The sanitizer builds: the code under test at -Og (what the sanitizers need of an
# optimiser at half the compile time of -O1), the test code itself (heavy to compile, light
# to run) at -O0; line tables only, which is all a sanitizer report needs. Benchmarks are
# built once, by the Release stage.
SANITIZER_BUILD_FLAGS=(
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1"
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-Og -g1"
  -DCORVEL_BUILD_BENCH=OFF
)

# Test code leaves out the null and dynamic-type checks, a third of its compile time: a
# test that follows a null pointer crashes anyway, and the code under test keeps them.
step "AddressSanitizer build"
cmake -S "$ROOT" -B "$ROOT/build/ci" -G Ninja "${SANITIZER_BUILD_FLAGS[@]}" -DCORVEL_SANITIZE=ON \
  -DCORVEL_TEST_CODE_FLAGS="-O0 -fno-sanitize=null,vptr"
cmake --build "$ROOT/build/ci" -j "$JOBS"
step "AddressSanitizer tests"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
(cd "$ROOT/build/ci" && ctest -j "$JOBS" --output-on-failure --timeout 300)

# Threaded suites again under ThreadSanitizer.
step "ThreadSanitizer build"
TSAN_SUITES="CoreTests SystemTests MathTests ScriptEngineTests DataModelTests AppEngineTests MIDITests DSPTests DSPFiltersTests PluginHostTests PluginHostActionsTests PluginTests VSTHostTests VST3PlatformTests VST3HostTests VST3PluginTests PluginsFiltersTests AAXPlatformTests CFPlatformTests AAXPluginTests AUPluginTests AUPlatformTests AUHostTests GraphicsTests NativeUITests GUITests ScriptLibrariesTests"
cmake -S "$ROOT" -B "$ROOT/build/tsan" -G Ninja "${SANITIZER_BUILD_FLAGS[@]}" \
  -DCORVEL_TSAN=ON -DCORVEL_TEST_CODE_FLAGS=-O0 -DCORVEL_TSAN_SUITES="${TSAN_SUITES// /;}"
cmake --build "$ROOT/build/tsan" -j "$JOBS" --target TsanSuites
step "ThreadSanitizer tests"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
(cd "$ROOT/build/tsan" && ctest -j "$JOBS" --output-on-failure --timeout 300)

# The Release build: the product's bundle in a real host (Ardour does not run under the
# sanitizer runtimes), the script JIT, whose code depends on where the optimised build
# puts things, and the benchmarks, which must keep compiling.
step "Release build"
cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$ROOT/build/release" -j "$JOBS" --target StrumfoldVST3 CorvelVST3Probe ScriptJITTests Benchmarks
step "Release tests"
(cd "$ROOT/build/release" && ctest -j "$JOBS" --output-on-failure -R '^ScriptJITTests\.')
(cd "$ROOT/build/release" && ctest --output-on-failure --timeout 300 -R '^VST3Bundle\.Ardour')
