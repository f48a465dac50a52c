#!/usr/bin/env bash
# tools/web/browser-tests.sh [node --test ARGS...]: runs the browser tests of tests/web against
# build-web/site in headless chromium, installing their npm packages from the committed lock.
set -euo pipefail
cd "$(dirname "$0")/../../tests/web"
if [ ! -d node_modules/playwright-core ] ||
  [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund >&2
fi
# Each file is a process of its own: the whole level of autoplay runs beside the shorter tests.
[ $# -gt 0 ] || set -- autoplay.test.js game.test.js page.test.js loading.test.js app.test.js player.test.js \
  build.test.js frame.test.js
exec node --test "$@"
