#!/usr/bin/env bash
# The inner loop: one Debug build (no sanitizers, which would make it slower) and every test
# but the window tests under a virtual X server (label "window"), then the sources' check.
# Arguments go to ctest, e.g. -R TextBox for some tests only.
#   bash tools/quick.sh [CTEST_ARGS...]
# The full test command, tools/test.sh, remains the one that counts.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --quick
cmake -S . -B build/quick -DCMAKE_BUILD_TYPE=Debug -DVELM_TESTS=ON >/dev/null
cmake --build build/quick -j "$(nproc)"
ctest --test-dir build/quick --output-on-failure -j "$(nproc)" -LE window "$@"
bash tools/check_source.sh
