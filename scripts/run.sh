#!/usr/bin/env bash
# Installs what is missing, builds, and starts the scene from the repository
# root, where its Data1 folder is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSCENE_TESTS=OFF >/dev/null
cmake --build build --target Project3
exec build/Project3
