#!/usr/bin/env bash
# scripts/run.sh where packages look missing (a PATH whose dpkg-query finds
# none), as root, as a user with sudo and as a user with neither: root
# installs with apt-get, the user with sudo through sudo, and the user with
# neither is told which packages and what to run as root, with exit code 2,
# before anything is built. The user is made for the test and removed
# afterwards, also when the test fails.
#   deps_test.sh <repository root>
set -euo pipefail
source_dir=$1

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: adding a user needs root"
  exit 77
fi

work=$(mktemp -d /tmp/scene-deps-XXXXXX)
user="scene-deps-$$"
cleanup() {
  if id "$user" >/dev/null 2>&1; then userdel "$user" || echo "could not remove user $user" >&2; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Others may be adding users at the same time: /etc/passwd can be locked.
for try in 1 2 3 4 5; do
  useradd --no-create-home --home-dir / --shell /bin/sh "$user" && break
  ((try < 5)) || { echo "could not add user $user" >&2; exit 1; }
  sleep 1
done

# A copy of the scripts the user can read, and a PATH of our own: the tools
# the scripts use, a dpkg-query that knows no package, and apt-get and sudo
# (where a case wants them) that only note how they were called.
mkdir -p "$work/repo/scripts" "$work/bin"
cp "$source_dir/scripts/run.sh" "$source_dir/scripts/deps.sh" "$work/repo/scripts/"
for tool in bash dirname grep id; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"\nexit 1\n' "$work" >"$work/apt-get"
printf '#!/bin/sh\necho "sudo $*" >>"%s/calls"\nexit 1\n' "$work" >"$work/sudo"
chmod 755 "$work/bin/dpkg-query" "$work/apt-get" "$work/sudo"
chmod -R a+rX "$work"

failures=0
fail() {
  echo "FAIL ($1): $2" >&2
  echo "--- output:" >&2
  echo "$output" >&2
  failures=$((failures + 1))
}

# case: who runs it; which of apt-get and sudo are on the PATH
for case in root:apt-get user:sudo user:none; do
  who=${case%%:*}
  tools=${case##*:}
  rm -f "$work/bin/apt-get" "$work/bin/sudo" "$work/calls"
  touch "$work/calls" && chmod 666 "$work/calls"
  [[ $tools == none ]] || ln -s "$work/$tools" "$work/bin/$tools"
  run=(env -i PATH="$work/bin" HOME=/ "$work/bin/bash" "$work/repo/scripts/run.sh")
  [[ $who == root ]] || run=(runuser -u "$user" -- "${run[@]}")
  set +e
  output=$("${run[@]}" 2>&1)
  status=$?
  set -e
  calls=$(cat "$work/calls")

  case $tools in
    apt-get)
      [[ $calls == "apt-get update -qq"* ]] || fail "$case" "apt-get not called directly: $calls"
      ;;
    sudo)
      [[ $calls == "sudo apt-get update -qq"* ]] || fail "$case" "not through sudo: $calls"
      ;;
    none)
      [[ $status -eq 2 ]] || fail "$case" "exit code $status, not 2"
      [[ -z $calls ]] || fail "$case" "tried to install: $calls"
      for want in "libsdl2-dev" "not root and has no sudo" "As root, run:" \
        "apt-get update && apt-get install --no-install-recommends build-essential"; do
        [[ $output == *"$want"* ]] || fail "$case" "no \"$want\""
      done
      [[ $output != *"command not found"* ]] || fail "$case" "a shell error"
      ;;
  esac
  [[ $status -ne 0 ]] || fail "$case" "went on as if installed"
  [[ ! -e $work/repo/build ]] || fail "$case" "built without the packages"
done

if ((failures)); then exit 1; fi
echo "run.sh without packages: root, sudo and neither behave"
