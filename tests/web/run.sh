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
status=0
node "$here/web_test.mjs" "$1" "$2" || status=1
node "$here/touch_test.mjs" "$1" "$2" || status=1
node "$here/page_test.mjs" "$1" "$2" || status=1
node "$here/help_test.mjs" "$1" || status=1
exit "$status"
