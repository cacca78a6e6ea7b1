#!/usr/bin/env bash
# Builds the web edition into build/web/, each file also compressed (FILE.gz,
# FILE.br), and serves it on http://localhost:8000/ (--host 0.0.0.0: also to
# a phone on the same network, README: the web edition).
#   bash tools/web.sh [--build-only] [--host ADDR] [--port N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
serve=1
port=8000
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --port) port="$2"; shift ;;
    --host) host="$2"; shift ;;
    *) echo "usage: bash tools/web.sh [--build-only] [--host ADDR] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

bash "$root/tools/setup.sh" --web
# Debian's emcc runs its JavaScript optimiser with Debian's node modules.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$root/build/web-cmake" -DCMAKE_BUILD_TYPE=Release -DVELM_WINDOW=OFF >/dev/null
cmake --build "$root/build/web-cmake" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target velmapp-web

# The page's files, in the one list that the copy, the service worker's
# cache and any later step over build/web go by.
# The page's script: page.js and the modules it imports, every other
# web/*.js but the zip worker. page.js imports each, in the order their
# handlers must come, and index.html has the browser fetch them at once.
page_modules=(page.js)
for module in "$root"/web/*.js; do
  module="${module##*/}"
  [ "$module" = page.js ] || [ "$module" = zip_worker.js ] || page_modules+=("$module")
done
for module in "${page_modules[@]:1}"; do
  grep -qF "import './$module';" "$root/web/page.js" || { echo "web/page.js does not import $module" >&2; exit 1; }
done
page_files=(index.html style.css "${page_modules[@]}" velmapp.js velmapp.wasm manifest.webmanifest icon-192.png
            icon-512.png zip_worker.js client-zip.js sw.js)

# The zip library as its lock file pins it, installed again only when that
# changes; its build for workers is the file the page ships.
npm_dir="$root/build/web-npm"
if ! cmp -s "$root/web/package-lock.json" "$npm_dir/node_modules/.velm-lock.json"; then
  mkdir -p "$npm_dir"
  cp "$root/web/package.json" "$root/web/package-lock.json" "$npm_dir"/
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$root/web/package-lock.json" "$npm_dir/node_modules/.velm-lock.json"
fi

# Every file of the page beside it as gzip -9 and brotli -q 11, where that is
# smaller, for a server to send to browsers that take it (docs/web.md, docs/serving.md).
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
cp "$root"/web/style.css "$root"/web/manifest.webmanifest "$root"/web/zip_worker.js "$out"/
preloads="$(printf '<link rel="modulepreload" href="%s">\\n' "${page_modules[@]:1}")"
sed "s|^<!-- the modules page.js imports -->\$|${preloads%\\n}|" "$root/web/index.html" >"$out/index.html"
for module in "${page_modules[@]}"; do cp "$root/web/$module" "$out"/; done
cp "$root"/build/web-cmake/velmapp.js "$root"/build/web-cmake/velmapp.wasm "$out"/
# The scripts travel without their comments and long local names (emcc takes
# only the whitespace out of the program's own).
node "$root/tools/minify_js.cjs" "$out/zip_worker.js"
node "$root/tools/minify_js.cjs" --program "$out/velmapp.js"
for module in "${page_modules[@]}"; do node "$root/tools/minify_js.cjs" --module "$out/$module"; done
python3 "$root/tools/minify_css.py" "$out/style.css"
# Its licence travels in the file.
zip_lib="$npm_dir/node_modules/client-zip"
{ echo "/*! client-zip $(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$zip_lib/package.json") from npm."
  cat "$zip_lib/LICENSE.txt"; echo; echo "*/"; cat "$zip_lib/worker.js"; } >"$out/client-zip.js"
python3 "$root/tools/gen_icons.py" "$root/tools/logo_drawing.txt" "$root/src/data/shade_patterns.txt" \
  "$root/build/web-cmake/icons" 192 512
for size in 192 512; do cp "$root/build/web-cmake/icons/${size}x$size.png" "$out/icon-$size.png"; done
# The service worker keeps every other file under a name of the version (from
# project() in CMakeLists.txt) and a hash of the files, so any new build
# replaces the copy a browser holds.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build/web-cmake/CMakeCache.txt")"
kept=()
for f in "${page_files[@]}"; do [ "$f" = sw.js ] || kept+=("$f"); done
hash="$(cd "$out" && sha256sum "${kept[@]}" | sha256sum | cut -c1-12)"
list="$(printf "'%s', " "${kept[@]}")"
sed -e "s/@VERSION@/$version-$hash/" -e "s/@FILES@/${list%, }/" "$root/web/sw.js.in" >"$out/sw.js"
node "$root/tools/minify_js.cjs" "$out/sw.js"
# Nothing in build/web that the list does not name, nor the other way round.
[ "$(cd "$out" && ls | sort)" = "$(printf '%s\n' "${page_files[@]}" | sort)" ] ||
  { echo "build/web does not hold the page's files as tools/web.sh lists them" >&2; exit 1; }
compress_page "$out"
echo "The web edition is in build/web/."
[ "$serve" -eq 1 ] || exit 0

exec /usr/bin/python3 "$root/tools/serve_web.py" --host "$host" --port "$port" "$out"
