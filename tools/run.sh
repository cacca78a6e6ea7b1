#!/usr/bin/env bash
# Builds the program (Release) and runs it in the current directory.
set -euo pipefail
here=$(pwd)
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh" --run
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" --target velmapp
cd "$here"
exec "$root/build/release/velmapp" "$@"
