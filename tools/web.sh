#!/usr/bin/env bash
# Builds the web edition into build/web/, each file also compressed (FILE.gz,
# FILE.br), and serves it on http://localhost:8000/.
#   bash tools/web.sh [--build-only] [--port N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
serve=1
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port="$2"; shift ;;
    *) echo "usage: bash tools/web.sh [--build-only] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

bash "$root/tools/setup.sh" --web
# Debian's emcc runs its JavaScript optimiser with Debian's node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$root/build/web-cmake" -DCMAKE_BUILD_TYPE=Release -DVELM_WINDOW=OFF >/dev/null
cmake --build "$root/build/web-cmake" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target velmapp-web

# Every file of the page beside it as gzip -9 and brotli -q 11, where that is
# smaller, for a server to send to browsers that take it (README: serving).
compress_page() {
  local file
  find "$1" -type f ! -name '*.gz' ! -name '*.br' -print0 | while IFS= read -r -d '' file; do
    gzip -9 -n -c "$file" >"$file.gz"
    brotli -q 11 -c "$file" >"$file.br"
    for packed in "$file.gz" "$file.br"; do
      if [ "$(stat -c %s "$packed")" -lt "$(stat -c %s "$file")" ]; then touch -r "$file" "$packed"; else rm "$packed"; fi
    done
  done
}

out="$root/build/web"
rm -rf "$out"
mkdir -p "$out"
cp "$root"/web/index.html "$root"/web/style.css "$root"/web/page.js "$out"/
cp "$root"/build/web-cmake/velmapp.js "$root"/build/web-cmake/velmapp.wasm "$out"/
compress_page "$out"
echo "The web edition is in build/web/."
[ "$serve" -eq 1 ] || exit 0

echo "Serving it on http://localhost:$port/ (Ctrl+C stops)"
exec /usr/bin/python3 "$root/tools/serve_web.py" --port "$port" "$out"
