#!/usr/bin/env bash
# Fresh machine: install dependencies, build the CI configuration (ASan + UBSan at -O1)
# and run every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$ROOT/scripts/install-deps.sh"

# The sanitizer builds: the code under test at -O1, the test code itself (heavy to
# compile, light to run) at -O0; line tables only, which is all a sanitizer report needs.
SANITIZER_BUILD_FLAGS=(
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1"
  -DCORVEL_TEST_CODE_FLAGS=-O0
)

cmake -S "$ROOT" -B "$ROOT/build/ci" -G Ninja "${SANITIZER_BUILD_FLAGS[@]}" -DCORVEL_SANITIZE=ON
cmake --build "$ROOT/build/ci" -j "$JOBS"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
(cd "$ROOT/build/ci" && ctest -j "$JOBS" --output-on-failure --timeout 300)

# Threaded suites again under ThreadSanitizer.
TSAN_SUITES="CoreTests SystemTests MathTests ScriptEngineTests DataModelTests AppEngineTests MIDITests DSPTests DSPFiltersTests PluginHostTests PluginHostActionsTests PluginTests VSTHostTests VST3PlatformTests VST3HostTests VST3PluginTests PluginsFiltersTests AAXPlatformTests CFPlatformTests AAXPluginTests AUPluginTests AUPlatformTests AUHostTests GraphicsTests NativeUITests GUITests ScriptLibrariesTests"
cmake -S "$ROOT" -B "$ROOT/build/tsan" -G Ninja "${SANITIZER_BUILD_FLAGS[@]}" \
  -DCORVEL_TSAN=ON -DCORVEL_BUILD_BENCH=OFF \
  -DCORVEL_TSAN_SUITES="${TSAN_SUITES// /;}"
cmake --build "$ROOT/build/tsan" -j "$JOBS" --target TsanSuites
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
(cd "$ROOT/build/tsan" && ctest -j "$JOBS" --output-on-failure --timeout 300)

# The product's bundle as a plain (Release) build in a real host's session: Ardour does
# not run under the sanitizer runtimes, so the session test needs the build setup.sh makes.
cmake -S "$ROOT" -B "$ROOT/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$ROOT/build/release" -j "$JOBS" --target StrumfoldVST3 CorvelVST3Probe
(cd "$ROOT/build/release" && ctest --output-on-failure --timeout 300 -R '^VST3Bundle\.Ardour')
