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
python3 - "$zip" "$out" README.md LICENSE <<'PY'
import os, sys, zipfile
out, build, readme, licence = sys.argv[1:]
def crlf(path):
    return open(path, "rb").read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
texts = {"README.txt": crlf(readme), "LICENSE.txt": crlf(licence)}
for name, text in texts.items():  # for the installer too
    open(os.path.join(build, name), "wb").write(text)
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.write(os.path.join(build, "velmapp.exe"), "velmapp.exe")
    for name, text in texts.items():
        z.writestr(name, text)
PY
echo "$zip" >&2
# The installer, where Debian's nsis is installed: it is optional.
if command -v makensis >/dev/null; then
  makensis -V2 -DVERSION="$version" -DBUILD="$PWD/$out" dist/velmapp.nsi >&2
  echo "$out/velmapp-$version-win64-setup.exe" >&2
fi
