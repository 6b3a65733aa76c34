#!/usr/bin/env bash
# Builds the bitmap reader's fuzzer (fuzz/, clang) and runs it for SECONDS
# (20 by default) over the committed corpus. New inputs go to a scratch
# folder, so the corpus stays as committed; a finding is kept under
# build-fuzz/artifacts/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake -S fuzz -B build-fuzz -G Ninja >/dev/null
cmake --build build-fuzz --target bitmap_fuzzer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/artifacts
build-fuzz/bitmap_fuzzer -dict=fuzz/bitmap.dict -malloc_limit_mb=64 -rss_limit_mb=1024 \
  -max_len=4096 -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/ "$work" fuzz/corpus 2>&1 | tail -n 8
