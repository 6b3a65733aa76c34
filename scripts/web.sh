#!/usr/bin/env bash
# The scene in a web browser: installs what is missing (Debian's emscripten,
# node and chromium; the page tests' npm packages, pinned by
# web/package-lock.json), renders the text cells with the native text
# renderer, builds with emscripten into build-web/, writes the site to
# build-web/site/ and serves it on 127.0.0.1, printing its address.
#
#   scripts/web.sh [--no-serve] [port]    --no-serve only builds
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
if [[ "${1:-}" == "--no-serve" ]]; then
  serve=0
  shift
fi
port="${1:-8080}"

scripts/deps.sh --web
if [[ ! -d web/node_modules ]] || [[ web/package-lock.json -nt web/node_modules ]]; then
  # puppeteer-core downloads no browser; the tests drive Debian's chromium.
  (cd web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  touch web/node_modules
fi

# The texts the page writes, rendered natively by the program's renderer;
# SCENE_HOST_BUILD names a native build to take the tool from (the test
# command's), else one of its own is made.
host="${SCENE_HOST_BUILD:-build-web/host}"
if [[ ! -f "$host/CMakeCache.txt" ]]; then
  cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCENE_TESTS=OFF >/dev/null
fi
cmake --build "$host" --target text_cells
mkdir -p build-web
"$host/text_cells" build-web/text_cells.txt

export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
  -DSCENE_TEXT_CELLS="$PWD/build-web/text_cells.txt" >/dev/null
cmake --build build-web
echo "The site is in build-web/site/"
((serve)) || exit 0
exec node web/serve.mjs build-web/site "$port"
