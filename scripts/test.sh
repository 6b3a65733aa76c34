#!/usr/bin/env bash
# Installs what is missing, checks the format of the sources, builds, and
# runs the whole test suite twice: in the normal build and under
# AddressSanitizer and UndefinedBehaviorSanitizer (the generator's check of
# the committed pictures and sounds among the tests; the checks of the
# scripts and of the installed descriptions, which no build changes, in the
# normal build only), the normal build with
# the benchmarks too, so that they keep building (not timed here: only the
# composition benchmark's check that its ways agree runs, as a test);
# then the browser build (scripts/web.sh) with its core tests under node and
# the page's tests in headless Chromium; then the bitmap reader's fuzzer for
# a short while over its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --test
jobs=$(nproc)
status=0
echo "== format"
scripts/check_format.sh || status=1
for config in normal sanitize; do
  dir=build-test-$config
  sanitize=OFF bench=ON
  [[ $config == sanitize ]] && sanitize=ON bench=OFF
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCENE_SANITIZE=$sanitize \
    -DSCENE_BENCH=$bench >/dev/null
  cmake --build "$dir"
  echo "== tests: $config build"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || status=1
done
echo "== browser build"
# The emscripten build (its text cells from the normal build's tool), the
# platform-free core tests under node, and the page in headless Chromium
# against the frames the normal build's main window composes.
if SCENE_HOST_BUILD=build-test-normal scripts/web.sh --no-serve; then
  echo "== tests: browser build"
  ctest --test-dir build-web --output-on-failure || status=1
  expected=$(mktemp -d /tmp/scene-web-expected-XXXXXX)
  trap 'rm -rf "$expected"' EXIT
  build-test-normal/tests/web_expected_frames . "$expected"
  (cd web && SCENE_EXPECTED="$expected" node --test tests/) || status=1
else
  status=1
fi
echo "== fuzzer"
scripts/fuzz.sh 20 || status=1
exit $status
