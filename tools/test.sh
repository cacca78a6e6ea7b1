#!/usr/bin/env bash
# Builds everything twice and runs every test on both builds: with AddressSanitizer and
# UndefinedBehaviorSanitizer at -O0, and optimised as the run command builds it, where faults
# that hide at -O0 show. Then checks the Debian package from the optimised build, builds the
# web edition and tests it in headless Chromium. The sources' layout and includes are
# checked first (tools/check_source.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/check_source.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DVELM_SANITIZE=ON -DVELM_TESTS=ON >/dev/null
cmake --build build/test -j "$(nproc)"
cmake -S . -B build/optimised -DCMAKE_BUILD_TYPE=Release -DVELM_TESTS=ON -DVELM_BENCHMARKS=ON >/dev/null
cmake --build build/optimised -j "$(nproc)"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
ctest --test-dir build/optimised --output-on-failure -j "$(nproc)"
# The Debian package, from the optimised build.
bash tests/package/package_test.sh build/optimised
# The web edition, built as tools/web.sh builds it, in headless Chromium.
bash tools/web.sh --build-only
bash tests/web/run.sh build/web build/optimised/velmapp-headless
