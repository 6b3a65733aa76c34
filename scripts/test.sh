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
failed=()
# Whatever fails is named again at the end, with the tests that failed, so
# that the last lines of a long run say what went wrong.
fail() {
  status=1
  failed+=("$1")
}
echo "== format"
scripts/check_format.sh || fail "format"
for config in normal sanitize; do
  dir=build-test-$config
  sanitize=OFF bench=ON
  [[ $config == sanitize ]] && sanitize=ON bench=OFF
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCENE_SANITIZE=$sanitize \
    -DSCENE_BENCH=$bench >/dev/null
  cmake --build "$dir"
  echo "== tests: $config build"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" || fail "tests: $config build"
done
echo "== browser build"
# The emscripten build (its text cells from the normal build's tool), the
# platform-free core tests under node, and the page in headless Chromium
# against the frames the normal build's main window composes.
if SCENE_HOST_BUILD=build-test-normal scripts/web.sh --no-serve; then
  echo "== tests: browser build"
  ctest --test-dir build-web --output-on-failure || fail "tests: browser build"
  expected=$(mktemp -d /tmp/scene-web-expected-XXXXXX)
  trap 'rm -rf "$expected"' EXIT
  build-test-normal/tests/web_expected_frames . "$expected"
  (cd web && SCENE_EXPECTED="$expected" node --test tests/) || fail "tests: the page"
else
  fail "browser build"
fi
echo "== fuzzer"
scripts/fuzz.sh 20 || fail "fuzzer"
if ((status)); then
  echo "== failed"
  for what in "${failed[@]}"; do
    echo "$what"
    case $what in
      "tests: "*" build")
        config=${what#tests: }
        config=${config% build}
        log=build-test-$config/Testing/Temporary/LastTestsFailed.log
        [[ $config == browser ]] && log=build-web/Testing/Temporary/LastTestsFailed.log
        [[ -f $log ]] || continue
        sed 's/^/  /' "$log"
        # The last lines each failed test printed.
        awk -F: 'NR == FNR { sub(/ +#.*/, "", $2); bad[$2] = 1; next }
                 /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[^:]*: /, "", name); n = 0 }
                 /^Output:$/ { inside = 1; next }
                 /^<end of output>$/ {
                   if (inside && (name in bad)) {
                     print "-- " name
                     for (i = (n > 40 ? n - 40 : 0); i < n; i++) print "   " line[i]
                   }
                   inside = 0
                 }
                 inside { line[n++] = $0 }' "$log" "${log%LastTestsFailed.log}LastTest.log"
        ;;
    esac
  done
fi
exit $status
