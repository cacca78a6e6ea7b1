#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, where missing.
set -euo pipefail

fonts=(python3-fonttools fonts-pc seabios)
packages=(cmake g++ make pkg-config python3 "${fonts[@]}" libsdl2-dev libpng-dev libcli11-dev libgtest-dev
          libbenchmark-dev clang-format xvfb xdotool x11-utils libglib2.0-bin evilwm dpkg-dev file lintian
          emscripten binaryen llvm brotli nodejs node-terser chromium g++-mingw-w64-x86-64-posix wine wine64)
if [ "${1:-}" = "--run" ]; then
  packages=(cmake g++ make pkg-config python3 "${fonts[@]}" libsdl2-dev libpng-dev libcli11-dev)
elif [ "${1:-}" = "--quick" ]; then
  packages=(cmake g++ make pkg-config python3 "${fonts[@]}" libsdl2-dev libpng-dev libcli11-dev libgtest-dev
            clang-format)
elif [ "${1:-}" = "--web" ]; then
  # npm installs the zip library the page ships; llvm's objdump reads the
  # program's objects for the link's check of cmake/web.cmake's lists.
  packages=(cmake make python3 "${fonts[@]}" emscripten binaryen llvm brotli nodejs node-terser)
elif [ "${1:-}" = "--windows" ]; then
  # The Windows edition's cross build (tools/windows.sh); wine runs its tests.
  packages=(cmake make python3 "${fonts[@]}" libcli11-dev g++-mingw-w64-x86-64-posix)
elif [ "${1:-}" = "--fuzz" ]; then
  packages=(cmake make python3 "${fonts[@]}" libpng-dev libcli11-dev clang-14 libclang-rt-14-dev)
fi
# Some builds of Node.js bring npm along; Debian's has it as a package of its own.
if [ -z "${1:-}" ] || [ "${1:-}" = "--web" ]; then
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
