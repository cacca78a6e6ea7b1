#!/usr/bin/env bash
# The web edition in headless Chromium, against the headless driver.
#   bash tests/web/run.sh WEB_DIR HEADLESS_DRIVER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# puppeteer-core as the lock file has it; installed again only when that changes.
if ! cmp -s "$here/package-lock.json" "$here/node_modules/.velm-lock.json"; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$here/node_modules/.velm-lock.json"
fi
# The files run side by side, each with a browser of its own: their tests spend most of
# their time waiting on the program's clock in the page.
status=0
running=()
for file in web_test touch_test page_test help_test journal_test; do
  node "$here/$file.mjs" "$1" "$2" 2>&1 | sed -u "s|^|$file: |" &
  running+=($!)
done
for pid in "${running[@]}"; do
  wait "$pid" || status=1
done
# Two tabs at once, after the rest: a sixth browser beside them slows the
# keys of journal_test's burst below what it must outrun.
node "$here/tabs_test.mjs" "$1" "$2" 2>&1 | sed -u "s|^|tabs_test: |" || status=1
exit "$status"
