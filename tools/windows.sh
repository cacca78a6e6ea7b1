#!/usr/bin/env bash
# Builds the Windows edition on Debian: build/windows/velmapp.exe, cross-built
# with MinGW-w64 (cmake/mingw-w64.cmake) and linked statically, and packs
# build/windows/velmapp-VERSION-win64.zip with the exe, README.txt and
# LICENSE.txt (both with Windows' line ends). Installs what is missing first.
#   bash tools/windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --windows
out=build/windows
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
    >/dev/null
cmake --build "$out" --target velmapp -j "$(nproc)" >&2
version=$(sed -n 's/^project(velmapp VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip="$out/velmapp-$version-win64.zip"
python3 - "$zip" "$out/velmapp.exe" README.md LICENSE <<'PY'
import sys, zipfile
out, exe, readme, licence = sys.argv[1:]
def crlf(path):
    return open(path, "rb").read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.write(exe, "velmapp.exe")
    z.writestr("README.txt", crlf(readme))
    z.writestr("LICENSE.txt", crlf(licence))
PY
echo "$zip" >&2
