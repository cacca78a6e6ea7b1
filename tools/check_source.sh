#!/usr/bin/env bash
# Checks the C++ sources in src, tests, fuzz and benchmarks: their layout is
# clang-format's (.clang-format), no quoted include climbs out of its folder
# with "../", which would get past the layers (cmake/layers.cmake): each
# library sees only what its include directories give it, and the files the
# web edition builds without exceptions hold no throw, try or catch
# (cmake/web.cmake; HACKING.md, "The web build's lists").
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find src tests fuzz benchmarks -name node_modules -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' \) -print | sort)
# The .in files hold CMake's @NAMES@, which are not C++ to lay out.
mapfile -t laid_out < <(printf '%s\n' "${files[@]}" | grep -v '\.in$')
clang-format --dry-run -Werror "${laid_out[@]}"
if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\./' "${files[@]}"; then
  echo 'an #include "../..." reaches past the layers: include by the path from src/ instead' >&2
  exit 1
fi
python3 tools/web_exceptions.py sources cmake/web.cmake
