#!/usr/bin/env bash
# Builds everything twice and runs every test on both builds: with AddressSanitizer and
# UndefinedBehaviorSanitizer at -O0, and optimised as the run command builds it, where faults
# that hide at -O0 show. Also builds the web edition and tests it in headless Chromium, and
# checks the Debian package from the optimised build, and cross-builds the Windows edition
# (tools/windows.sh) and tests it under Wine. The sources' layout and includes are checked
# first (tools/check_source.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/check_source.sh
# Wine's first start in a prefix takes long: the one the Wine tests share is made anew
# beside the builds.
bash tests/win32/make_prefix.sh "$PWD/build/windows/wineprefix" --fresh &
prefix=$!
builds=(build/test build/optimised)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVELM_SANITIZE=ON -DVELM_TESTS=ON >/dev/null
cmake --build build/test -j "$(nproc)"
cmake -S . -B build/optimised -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=ON -DVELM_BENCHMARKS=ON \
    -DVELM_WINDOWS_EXE="$PWD/build/windows/velmapp.exe" >/dev/null
cmake --build build/optimised -j "$(nproc)"
# The web edition, built as tools/web.sh builds it; its link holds cmake/web.cmake's
# lists to the program, and these tests hold those checks to small programs.
bash tools/web.sh --build-only
python3 tests/web/web_lists_test.py
# The Windows edition, as tools/windows.sh builds it; the optimised build's Wine tests run it.
bash tools/windows.sh
wait "$prefix"

# What mostly waits on a clock runs side by side with the rest: the web edition's tests in
# headless Chromium against the driver from the start, and once each build's other tests
# have run, the window tests labelled "waits" of both builds (cmake/window.cmake), each
# running the program under an X server of its own, then the Wine tests of the optimised
# build (tests/CMakeLists.txt). Last, alone, the window test labelled
# "measures", which takes the window's CPU. A failure stops the command once all of these
# have run.
failed=0
bash tests/web/run.sh build/web build/optimised/velmapp-headless &
waiting=($!)
for build in "${builds[@]}"; do
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE 'waits|measures' || failed=1
done
windows=()
for build in "${builds[@]}"; do
  count=$(ctest --test-dir "$build" -N -L waits -LE wine | sed -n 's/^Total Tests: //p')
  ctest --test-dir "$build" --output-on-failure -L waits -LE wine -j "$((count > 1 ? count : 1))" 2>&1 |
    sed -u "s|^|$build: |" &
  windows+=($!)
done
for pid in "${windows[@]}"; do
  wait "$pid" || failed=1
done
# The Wine tests once the windows are done: Wine's starts beside 32 windows
# starved the windows' tests of their time on 2 cores.
ctest --test-dir build/optimised --output-on-failure -L wine -j 5 2>&1 | sed -u "s|^|wine: |" &
waiting+=($!)
for pid in "${waiting[@]}"; do
  wait "$pid" || failed=1
done
for build in "${builds[@]}"; do
  ctest --test-dir "$build" --output-on-failure -L measures || failed=1
done
[ "$failed" -eq 0 ] || exit 1

# The Debian package, from the optimised build.
bash tests/package/package_test.sh build/optimised
