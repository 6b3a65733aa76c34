#!/usr/bin/env bash
# The README's screenshots under docs/ are the frames the program composes
# now: tools/screenshots writes them again into a folder of the test's own,
# and each must match its committed copy pixel for pixel. After a change to
# the pictures or the drawing, write them anew with
#   <build>/tests/screenshots <repository root> <repository root>/docs
#   screenshots_test.sh <screenshots tool> <repository root>
set -euo pipefail
tool=$1
source_dir=$2
out=$(mktemp -d /tmp/scene-screenshots-XXXXXX)
trap 'rm -rf "$out"' EXIT

"$tool" "$source_dir" "$out" >/dev/null
status=0
for made in "$out"/*.png; do
  name=$(basename "$made")
  committed="$source_dir/docs/$name"
  if [[ ! -f $committed ]]; then
    echo "docs/$name is not committed" >&2
    status=1
    continue
  fi
  differing=$(compare -metric AE "$committed" "$made" null: 2>&1) || true
  if [[ $differing != 0 ]]; then
    echo "docs/$name differs from the program's frame in $differing pixels" >&2
    status=1
  fi
done
((status == 0)) && echo "docs/*.png are the program's frames"
exit $status
